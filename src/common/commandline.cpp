#include "common/commandline.h"

#include <cstdio>

namespace orvelo {

namespace {

QString dashed(const QString &name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// "--config=x" -> "config"
QString bareName(const QString &arg) {
    return arg.section(u'=', 0, 0).sliced(arg.startsWith(QLatin1String("--")) ? 2 : 1);
}

void write(FILE *to, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), to);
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

void CommandLine::positionalsEndOptions() {
    m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
}

std::optional<int> CommandLine::parse(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

std::optional<int> CommandLine::parse(const QStringList &arguments) {
    if (!m_parser.parse(QStringList{m_program} + arguments))
        return refuse(refusal(arguments));
    if (m_parser.isSet(m_help)) {
        write(stdout, helpText());
        return 0;
    }
    if (m_parser.isSet(m_version)) {
        write(stdout, QStringLiteral("%1 %2\n").arg(m_program, QStringLiteral(ORVELO_VERSION)));
        return 0;
    }
    return std::nullopt;
}

// Why the parser refused the arguments, with each option spelled as the user typed it.
QString CommandLine::refusal(const QStringList &arguments) const {
    QStringList options; // up to "--"
    for (const QString &arg : arguments) {
        if (arg == QLatin1String("--"))
            break;
        if (arg.size() > 1 && arg.startsWith(u'-'))
            options += arg;
    }
    const auto typed = [&options](const QString &name) {
        for (const QString &arg : options)
            if (bareName(arg) == name)
                return arg.section(u'=', 0, 0);
        return dashed(name);
    };
    if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty())
        return tr("opción desconocida: %1").arg(typed(unknown.first()));
    QList<QCommandLineOption> all = m_options;
    all << m_help << m_version;
    for (const QCommandLineOption &option : all) {
        const bool takesValue = !option.valueName().isEmpty();
        for (const QString &arg : options) {
            if (!option.names().contains(bareName(arg)))
                continue;
            if (takesValue && !arg.contains(u'=') && arg == arguments.last())
                return tr("falta el valor de %1").arg(arg);
            if (!takesValue && arg.contains(u'='))
                return tr("%1 no lleva valor").arg(arg.section(u'=', 0, 0));
        }
    }
    return m_parser.errorText();
}

int CommandLine::refuse(const QString &reason) const {
    if (!reason.isEmpty())
        write(stderr, QStringLiteral("%1: %2\n").arg(m_program, reason));
    write(stderr, m_usage + u'\n');
    return 2;
}

QString CommandLine::helpText() const {
    QList<QCommandLineOption> all = m_options;
    all << m_help << m_version;
    QStringList names;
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
    for (qsizetype i = 0; i < all.size(); ++i)
        text += QStringLiteral("  ") + names.at(i).leftJustified(width + 2) +
                all.at(i).description() + u'\n';
    return text;
}

} // namespace orvelo
