#include "logline.h"

#include "decimaltext.h"

#include <QRegularExpression>
#include <cmath>

namespace orvelo {

QByteArray logHeader() {
    return QByteArrayLiteral("time_utc,temp_c,quality,min_c,max_c,output\n");
}

QByteArray logLine(const CycleRecord &record) {
    const bool good = record.good() && record.reading && std::isfinite(*record.reading);
    QByteArray line = record.timeUtc.toUTC().toString(Qt::ISODate).toLatin1();
    line += ',';
    if (good)
        line += decimalText(*record.reading);
    line += good ? ",good," : ",fault,";
    line += QByteArray::number(record.minSetPoint) + ',' + QByteArray::number(record.maxSetPoint) +
            ',' + QByteArray::number(record.output) + '\n';
    return line;
}

QString logFileName(QDate day) {
    return QStringLiteral("talvor-%1.csv").arg(day.toString(Qt::ISODate));
}

std::optional<QDate> logFileDay(const QString &name) {
    static const QRegularExpression pattern(
        QStringLiteral("^talvor-(\\d{4})-(\\d{2})-(\\d{2})\\.csv$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QStringList expiredLogFiles(const QStringList &names, QDate today, int keepDays) {
    QStringList expired;
    if (keepDays <= 0)
        return expired;
    const QDate oldestKept = today.addDays(-keepDays);
    for (const QString &name : names)
        if (const auto day = logFileDay(name); day && *day < oldestKept)
            expired += name;
    return expired;
}

} // namespace orvelo
