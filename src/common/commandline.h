#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvelo {

// A program's command line, read first of all: before a device is opened, and in talvor,
// miravel and talvord before any QCoreApplication exists (talvor and talvord open their card
// before that). --help and --version are answered on standard output; an unknown option, a
// missing value or wrong arguments are refused on standard error with exit status 2. The texts
// go through tr(): without an application object, and so without a translator, they are the
// Spanish ones; talvorctl and talvor-sensors make theirs before they read the command line.
// What a program prints on standard output goes through common/output.h, as --help does.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(orvelo::CommandLine)

public:
    // usage: the "uso: ..." lines, shown by --help and after every refusal; description: what
    // the program does, shown by --help below them.
    CommandLine(QString program, QString usage, QString description);

    void addOption(const QCommandLineOption &option);
    // Arguments that are not options are the program's to check; without this call any one is
    // refused.
    void acceptPositionals();
    // From the first positional argument on, everything is positional (talvorctl's
    // "set-points -70 50"); accepts them.
    void positionalsEndOptions();

    // Reads argv; the exit status to end with at once (0 after --help or --version, or 1 when
    // that answer cannot be written; 2 for a refused command line), or nothing to go on. An
    // option given twice, an option's empty value and an argument the program does not take
    // are refused too.
    std::optional<int> parse(int argc, char *argv[]);
    std::optional<int> parse(const QStringList &arguments); // without the program's name

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }

    // Refuses the command line for a reason the program found itself: the reason (if any) and
    // the usage on standard error; returns 2.
    int refuse(const QString &reason = {}) const;

    QString helpText() const;

private:
    QString refusal(const QStringList &arguments) const;
    QString misuse(const QStringList &arguments) const;

    QString m_program, m_usage, m_description;
    bool m_positionals = false;
    QList<QCommandLineOption> m_options;
    QCommandLineParser m_parser;
    QCommandLineOption m_help, m_version;
};

} // namespace orvelo
