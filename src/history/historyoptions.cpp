/*
 * Parses the history viewer's command line into HistoryOptions: times in a strict ISO 8601 subset,
 * a picture size, export paths and at most one folder. Arguments are kept as the file system's
 * bytes, so folder and export paths pass through unchanged, while option names and values are
 * decoded to text for comparison. parseHistoryOptions walks the arguments once and stops at the
 * first problem, returning the options with error set. It then checks that --from and --to come
 * together, are in order and lie no more than kMaxRange apart; without them the range is the last
 * day up to now.
 */
#include "history/historyoptions.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace orvelo::history {

namespace {

// Accepts WIDTHxHEIGHT with a lowercase x, from 320x200 up to 8000x8000, such as 1200x600. A
// leading x, a missing x or a non-number on either side gives nothing. The first x splits the
// text, so 12x6x0 fails on the height.
std::optional<QSize> pixelSize(const QString &text) {
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    if (x <= 0)
        return std::nullopt;
    bool okW = false, okH = false;
    const int w = QStringView(text).left(x).toInt(&okW);
    const int h = QStringView(text).mid(x + 1).toInt(&okH);
    if (!okW || !okH || w < 320 || h < 200 || w > 8000 || h > 8000)
        return std::nullopt;
    return QSize(w, h);
}

// `count` ASCII digits at `at` as a number, or -1.
int digits(QStringView text, qsizetype at, int count) {
    // Only ASCII 0 to 9 count, so signs and other digits give -1, as does a field running past the
    // end.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

} // namespace

// Accepts YYYY-MM-DD, optionally followed by THH:MM and then :SS, and after that nothing (local
// time), Z, or ±HH:MM.
std::optional<qint64> commandLineTime(QStringView text) {
    // Read by hand: Qt's ISO reader takes T8:00 or a trailing word as midnight.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    // The year is checked on its own because digits returns -1 for a bad year, and QDate treats a
    // negative year as valid.
    if (!date.isValid() || digits(text, 0, 4) < 0)
        return std::nullopt;
    qsizetype at = 10;
    int hour = 0, minute = 0, second = 0;
    if (at < text.size() && text[at] == u'T') {
        hour = digits(text, at + 1, 2);
        minute = digits(text, at + 4, 2);
        // The at + 3 bound keeps text[at + 3] inside the string when only THH follows the date.
        if (hour < 0 || hour > 23 || at + 3 >= text.size() || text[at + 3] != u':' || minute < 0 ||
            minute > 59)
            return std::nullopt;
        at += 6;
        if (at < text.size() && text[at] == u':') {
            second = digits(text, at + 1, 2);
            if (second < 0 || second > 59)
                return std::nullopt;
            at += 3;
        }
    }
    const QTime time(hour, minute, second);
    if (at == text.size()) {
        // Invalid when the clock skips it (moved forward an hour).
        const QDateTime local(date, time, Qt::LocalTime);
        return local.isValid() ? std::optional(local.toSecsSinceEpoch()) : std::nullopt;
    }
    // With a zone, the fields are first read as UTC and the offset is then subtracted: 08:00+02:00
    // gives 06:00 UTC.
    const qint64 utc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    if (text[at] == u'Z' && at + 1 == text.size())
        return utc;
    if ((text[at] == u'+' || text[at] == u'-') && at + 6 == text.size() && text[at + 3] == u':') {
        // The world's offsets lie within ±14:00.
        const int h = digits(text, at + 1, 2), m = digits(text, at + 4, 2);
        // Minutes stop at 59, and anything beyond 840 minutes is refused: +14:00 passes, +14:01
        // does not.
        if (h < 0 || m < 0 || m > 59 || h * 60 + m > 14 * 60)
            return std::nullopt;
        const qint64 offset = (h * 3600 + m * 60) * (text[at] == u'-' ? -1 : 1);
        return utc - offset;
    }
    return std::nullopt;
}

// %1 is filled with the system time zone id, so the help names the zone that times without a zone
// are read in.
QString historyUsage() {
    return QStringLiteral(
               "Uso: orvelo-historia [--from HORA --to HORA] [--] [CARPETA]\n"
               "     orvelo-historia --export-png ARCHIVO [--export-csv ARCHIVO] --from HORA "
               "--to HORA\n"
               "                     [--size ANCHOxALTO] [--] [CARPETA]\n"
               "     orvelo-historia --help | --version\n"
               "Muestra o exporta los registros diarios talvor-AAAA-MM-DD.csv de CARPETA (por "
               "defecto,\n"
               "la carpeta de registro del controlador). HORA es AAAA-MM-DD[THH:MM[:SS]][Z|±HH:MM]"
               ":\n"
               "sin Z ni desfase es la hora local de este equipo (%1); una fecha sola es su\n"
               "medianoche. --size: 1200x600 por defecto. Cada opción va una sola vez; tras --,\n"
               "lo que sigue es CARPETA aunque empiece por un guion.\n"
               "Un ARCHIVO no puede estar en CARPETA. Al exportar, el programa termina con 0\n"
               "cuando se escribieron los archivos.\n")
        .arg(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
}

// Encodes with QFile::encodeName, so both overloads parse the same bytes.
HistoryOptions parseHistoryOptions(const QStringList &arguments, qint64 now) {
    QByteArrayList bytes;
    for (const QString &a : arguments)
        bytes += QFile::encodeName(a);
    return parseHistoryOptions(bytes, now);
}

HistoryOptions parseHistoryOptions(const QByteArrayList &arguments, qint64 now) {
    HistoryOptions o;
    std::optional<qint64> from, to;
    // Stores the error and returns o as it stands; fields set before the failure stay set.
    const auto fail = [&o](const QString &error) {
        o.error = error;
        return o;
    };
    bool folderGiven = false;
    bool optionsEnd = false;
    QStringList given; // the options with a value met so far
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &bytes = arguments[i];
        const QString a = QFile::decodeName(bytes);
        const bool takesValue = !optionsEnd && (a == u"--from" || a == u"--to" || a == u"--size" ||
                                                a == u"--export-png" || a == u"--export-csv");
        // Anything not starting with a dash is the folder, as is anything after --. A lone dash is
        // taken as an option and refused as unknown.
        if (optionsEnd || !a.startsWith(u'-')) {
            // A folder; after -- even one whose name starts with a dash.
            if (folderGiven)
                return fail(QStringLiteral("Sobra «%1»: se abre una sola carpeta.").arg(a));
            // An empty argument does not start with a dash, so it arrives here and is refused.
            if (bytes.isEmpty())
                return fail(QStringLiteral("La carpeta no puede ser un nombre vacío."));
            o.folder = bytes;
            folderGiven = true;
            continue;
        }
        if (a == u"--") {
            optionsEnd = true;
            continue;
        }
        if (a == u"--help" || a == u"-h") {
            o.help = true;
            continue;
        }
        if (a == u"--version" || a == u"-v") {
            o.version = true;
            continue;
        }
        if (takesValue && i + 1 >= arguments.size())
            return fail(QStringLiteral("Falta el valor de %1.").arg(a));
        // The last of two would win unseen, and a scheduled job's mistake go unnoticed.
        if (takesValue && given.contains(a))
            return fail(QStringLiteral("%1 se ha dado dos veces.").arg(a));
        if (takesValue)
            given += a;
        if (a == u"--from" || a == u"--to") {
            // ++i consumes the next argument as the value even when it starts with a dash.
            const QString v = QFile::decodeName(arguments[++i]);
            const auto t = commandLineTime(v);
            // If the text fails as local time but parses with Z appended, it is well formed and
            // the local time simply does not exist (a skipped hour), so it gets its own message.
            if (!t && commandLineTime(v + u'Z'))
                return fail(QStringLiteral("%1 «%2»: esa hora local no existe en este equipo "
                                           "(el reloj se adelanta).")
                                .arg(a, v));
            if (!t)
                return fail(QStringLiteral("%1 «%2» no es una fecha y hora ISO 8601 "
                                           "(p. ej. 2026-12-01T08:00 o 2026-12-01T07:00Z).")
                                .arg(a, v));
            (a == u"--from" ? from : to) = t;
        } else if (a == u"--size") {
            const QString v = QFile::decodeName(arguments[++i]);
            const auto size = pixelSize(v);
            if (!size)
                return fail(QStringLiteral("--size «%1» no es ANCHOxALTO entre 320x200 y "
                                           "8000x8000 píxeles.")
                                .arg(v));
            o.size = *size;
        } else if (a == u"--export-png" || a == u"--export-csv") {
            // Export paths stay as the raw bytes given.
            const QByteArray &v = arguments[++i];
            if (v.isEmpty())
                return fail(QStringLiteral("%1 necesita un nombre de archivo.").arg(a));
            (a == u"--export-png" ? o.pngPath : o.csvPath) = v;
        } else {
            return fail(QStringLiteral("Opción desconocida: %1").arg(a));
        }
    }
    // Giving exactly one of --from and --to is an error.
    if (from.has_value() != to.has_value())
        return fail(QStringLiteral("--from y --to van juntos."));
    if (from) {
        o.range = {*from, *to};
        o.rangeGiven = true;
        // The length must be positive and at most kMaxRange, so --to equal to --from is refused.
        if (o.range.length() <= 0)
            return fail(QStringLiteral("--to debe ser posterior a --from."));
        if (o.range.length() > kMaxRange)
            return fail(QStringLiteral("De --from a --to no puede haber más de 92 días."));
    } else {
        if (o.exporting())
            return fail(QStringLiteral("Para exportar hacen falta --from y --to."));
        // The default covers the 86400 seconds that end with now included: [now - 86399, now + 1).
        o.range = {now + 1 - 86400, now + 1};
    }
    // Only compared when a PNG path was given, and the comparison is between the raw bytes.
    if (!o.pngPath.isEmpty() && o.pngPath == o.csvPath)
        return fail(QStringLiteral("--export-png y --export-csv no pueden ir al mismo archivo."));
    return o;
}

} // namespace orvelo::history
