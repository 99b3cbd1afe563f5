#include "history/historyoptions.h"

#include <QDateTime>

namespace orvelo::history {

namespace {

// Seconds since the epoch, or nothing.
std::optional<qint64> isoTime(const QString &text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            t = day.startOfDay();
    }
    if (!t.isValid())
        return std::nullopt;
    return t.toSecsSinceEpoch();
}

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

} // namespace

QString historyUsage() {
    return QStringLiteral(
        "Uso: orvelo-historia [--from ISO --to ISO] [CARPETA]\n"
        "     orvelo-historia --export-png ARCHIVO [--export-csv ARCHIVO] --from ISO --to ISO\n"
        "                     [--size ANCHOxALTO] [CARPETA]\n"
        "Muestra o exporta los registros diarios talvor-AAAA-MM-DD.csv de CARPETA (por defecto,\n"
        "la carpeta de registro del controlador). Las horas ISO 8601 son locales salvo que\n"
        "lleven Z o un desfase; una fecha sola es su medianoche. --size: 1200x600 por defecto.\n"
        "Al exportar, el programa termina con 0 cuando se escribieron los archivos.\n");
}

HistoryOptions parseHistoryOptions(const QStringList &arguments, qint64 now) {
    HistoryOptions o;
    std::optional<qint64> from, to;
    const auto fail = [&o](const QString &error) {
        o.error = error;
        return o;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool takesValue = a == u"--from" || a == u"--to" || a == u"--size" ||
                                a == u"--export-png" || a == u"--export-csv";
        if (a == u"--help" || a == u"-h") {
            o.help = true;
            continue;
        }
        if (takesValue && i + 1 >= arguments.size())
            return fail(QStringLiteral("Falta el valor de %1.").arg(a));
        if (a == u"--from" || a == u"--to") {
            const QString &v = arguments[++i];
            const auto t = isoTime(v);
            if (!t)
                return fail(QStringLiteral("%1 «%2» no es una fecha y hora ISO 8601 "
                                           "(p. ej. 2026-12-01T08:00 o 2026-12-01T07:00Z).")
                                .arg(a, v));
            (a == u"--from" ? from : to) = t;
        } else if (a == u"--size") {
            const QString &v = arguments[++i];
            const auto size = pixelSize(v);
            if (!size)
                return fail(QStringLiteral("--size «%1» no es ANCHOxALTO entre 320x200 y "
                                           "8000x8000 píxeles.")
                                .arg(v));
            o.size = *size;
        } else if (a == u"--export-png") {
            o.pngPath = arguments[++i];
        } else if (a == u"--export-csv") {
            o.csvPath = arguments[++i];
        } else if (a.startsWith(u'-')) {
            return fail(QStringLiteral("Opción desconocida: %1").arg(a));
        } else if (o.folder.isEmpty()) {
            o.folder = a;
        } else {
            return fail(QStringLiteral("Sobra «%1»: se abre una sola carpeta.").arg(a));
        }
    }
    if (from.has_value() != to.has_value())
        return fail(QStringLiteral("--from y --to van juntos."));
    if (from) {
        o.range = {*from, *to};
        o.rangeGiven = true;
        if (o.range.length() <= 0)
            return fail(QStringLiteral("--to debe ser posterior a --from."));
        if (o.range.length() > kMaxRange)
            return fail(QStringLiteral("El intervalo no puede pasar de 92 días."));
    } else {
        if (o.exporting())
            return fail(QStringLiteral("Para exportar hacen falta --from y --to."));
        o.range = {now + 1 - 86400, now + 1};
    }
    if (!o.pngPath.isEmpty() && o.pngPath == o.csvPath)
        return fail(QStringLiteral("El PNG y el CSV no pueden ir al mismo archivo."));
    return o;
}

} // namespace orvelo::history
