#include "logline.h"

#include "decimaltext.h"

#include <algorithm>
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
    // talvor-YYYY-MM-DD.csv, read by hand: no regular expression engine in the running
    // controller for this.
    const QString prefix = QStringLiteral("talvor-");
    const QString suffix = QStringLiteral(".csv");
    if (name.size() != prefix.size() + 10 + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return std::nullopt;
    const QStringView date = QStringView(name).sliced(prefix.size(), 10);
    for (qsizetype i = 0; i < date.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? date[i] != u'-' : !(date[i] >= u'0' && date[i] <= u'9'))
            return std::nullopt;
    }
    const QDate day(date.sliced(0, 4).toInt(), date.sliced(5, 2).toInt(),
                    date.sliced(8, 2).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QStringList expiredLogFiles(const QStringList &names, QDate today, int keepDays) {
    QStringList expired;
    if (keepDays <= 0)
        return expired;
    // The days are counted back from the day after the newest earlier file when that is
    // sooner than today: a clock set years ahead for a moment then finds no file old.
    QDate newest;
    for (const QString &name : names)
        if (const auto day = logFileDay(name);
            day && *day < today && (!newest.isValid() || *day > newest))
            newest = *day;
    const QDate from = newest.isValid() ? std::min(today, newest.addDays(1)) : today;
    const QDate oldestKept = from.addDays(-keepDays);
    for (const QString &name : names)
        if (const auto day = logFileDay(name); day && *day < oldestKept)
            expired += name;
    return expired;
}

} // namespace orvelo
