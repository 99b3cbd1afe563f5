/*
 * Wraps QCommandLineParser so that each command line is answered (--help, --version), refused with
 * the usage on standard error and status 2, or handed back for the program to read. parse() runs
 * the parser, then misuse() for what the parser accepts but no program can use. refusal() turns a
 * parser failure into a message that spells each option as the user typed it. Options must be
 * added, and positionals accepted, before parse(), since misuse() and refusal() check against
 * m_options and m_positionals.
 */
#include "common/commandline.h"

#include "common/output.h"

#include <algorithm>
#include <cstdio>

namespace orvelo {

namespace {

// One-letter names take one dash, longer ones two: "h" -> "-h", "help" -> "--help".
QString dashed(const QString &name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "--config=x" -> "config"
QString bareName(const QString &arg) {
    // Drops everything from the first '=' on, then two leading dashes or one: "-v" -> "v",
    // "--config=x" -> "config", "-config" -> "config".
    return arg.section(u'=', 0, 0).sliced(arg.startsWith(QLatin1String("--")) ? 2 : 1);
}

// The options as typed, up to "--".
QStringList typedOptions(const QStringList &arguments) {
    QStringList options;
    for (const QString &arg : arguments) {
        if (arg == QLatin1String("--"))
            break;
        // A lone "-" is not taken as an option; anything longer that starts with a dash is, value
        // and all.
        if (arg.size() > 1 && arg.startsWith(u'-'))
            options += arg;
    }
    return options;
}

// The option of these names, spelled as the user typed it.
QString typed(const QStringList &options, const QStringList &names) {
    // The first typed spelling wins, without its value; when none matches, the last name dashed,
    // e.g. "--help" for {h, help}.
    for (const QString &arg : options)
        if (names.contains(bareName(arg)))
            return arg.section(u'=', 0, 0);
    return dashed(names.constLast());
}

} // namespace

CommandLine::CommandLine(QString program, QString usage, QString description)
    : m_program(std::move(program)), m_usage(std::move(usage)),
      m_description(std::move(description)),
      m_help({QStringLiteral("h"), QStringLiteral("help")}, tr("Muestra esta ayuda y termina.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                tr("Muestra la versión y termina.")) {
    // "-bogus" is one unknown option, not five.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

void CommandLine::addOption(const QCommandLineOption &option) {
    m_options += option;
    m_parser.addOption(option);
}

void CommandLine::acceptPositionals() {
    m_positionals = true;
}

void CommandLine::positionalsEndOptions() {
    acceptPositionals();
    // Without this mode, the "-70" in "set-points -70 50" would be read as an unknown option.
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

std::optional<int> CommandLine::parse(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

std::optional<int> CommandLine::parse(const QStringList &arguments) {
    // The parser expects the program's name first, as argv gives it.
    if (!m_parser.parse(QStringList{m_program} + arguments))
        return refuse(refusal(arguments));
    // Checked before --help and --version, so "--help --help" is refused rather than answered.
    if (const QString wrong = misuse(arguments); !wrong.isEmpty())
        return refuse(wrong);
    if (m_parser.isSet(m_help)) {
        printOut(helpText());
        return outputExitStatus(m_program, 0);
    }
    if (m_parser.isSet(m_version)) {
        printOut(QStringLiteral("%1 %2\n").arg(m_program, QStringLiteral(ORVELO_VERSION)));
        return outputExitStatus(m_program, 0);
    }
    return std::nullopt;
}

// What the parser lets through but no program can use: an option given twice (which one would
// count?), an empty value, an argument a program takes none of.
QString CommandLine::misuse(const QStringList &arguments) const {
    const QStringList options = typedOptions(arguments);
    const QStringList found = m_parser.optionNames();
    for (const QCommandLineOption &option : m_options + QList{m_help, m_version}) {
        // optionNames() lists a name once per occurrence, so "-v --version" counts twice for the
        // version option.
        const auto given = std::count_if(found.cbegin(), found.cend(), [&](const QString &name) {
            return option.names().contains(name);
        });
        if (given > 1)
            return tr("opción repetida: %1").arg(typed(options, option.names()));
        // Only options with a value name take values; "--config=" sets the option with an empty
        // value.
        if (!option.valueName().isEmpty() && m_parser.isSet(option) &&
            m_parser.value(option).isEmpty())
            return tr("el valor de %1 está vacío").arg(typed(options, option.names()));
    }
    // Only the first surplus argument is named.
    if (!m_positionals && !m_parser.positionalArguments().isEmpty())
        return tr("argumento de más: %1").arg(m_parser.positionalArguments().constFirst());
    return {};
}

// Why the parser refused the arguments, with each option spelled as the user typed it.
QString CommandLine::refusal(const QStringList &arguments) const {
    const QStringList options = typedOptions(arguments);
    // Unknown names come back bare; typed() gives back the user's spelling, e.g. "--bogus" from
    // "bogus".
    if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty())
        return tr("opción desconocida: %1").arg(typed(options, {unknown.first()}));
    QList<QCommandLineOption> all = m_options;
    all << m_help << m_version;
    for (const QCommandLineOption &option : all) {
        const bool takesValue = !option.valueName().isEmpty();
        for (const QString &arg : options) {
            if (!option.names().contains(bareName(arg)))
                continue;
            // Only the last argument can lack its value: anywhere else the parser takes the next
            // argument as the value.
            if (takesValue && !arg.contains(u'=') && arg == arguments.last())
                return tr("falta el valor de %1").arg(arg);
            // E.g. "--help=x" gives "--help no lleva valor".
            if (!takesValue && arg.contains(u'='))
                return tr("%1 no lleva valor").arg(arg.section(u'=', 0, 0));
        }
    }
    // Any other failure keeps the parser's own words.
    return m_parser.errorText();
}

int CommandLine::refuse(const QString &reason) const {
    // The usage always comes out; the reason, after the program's name, comes before it only when
    // there is one.
    QString text = m_usage + u'\n';
    if (!reason.isEmpty())
        text.prepend(QStringLiteral("%1: %2\n").arg(m_program, reason));
    std::fputs(text.toLocal8Bit().constData(), stderr);
    return 2;
}

QString CommandLine::helpText() const {
    QList<QCommandLineOption> all = m_options;
    all << m_help << m_version;
    QStringList names;
    // The widest name column, so that every description starts two spaces past it.
    qsizetype width = 0;
    for (const QCommandLineOption &option : all) {
        QStringList spelled;
        for (const QString &name : option.names())
            spelled += dashed(name);
        QString column = spelled.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            column += u' ' + option.valueName();
        width = std::max(width, column.size());
        names += column;
    }
    QString text = m_usage + QStringLiteral("\n\n");
    if (!m_description.isEmpty())
        text += m_description + QStringLiteral("\n\n");
    text += tr("Opciones:") + u'\n';
    // names and all share their indexes, with help and version last.
    for (qsizetype i = 0; i < all.size(); ++i)
        text += QStringLiteral("  ") + names.at(i).leftJustified(width + 2) +
                all.at(i).description() + u'\n';
    return text;
}

} // namespace orvelo
