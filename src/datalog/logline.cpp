#include "datalog/logline.h"

#include "common/decimaltext.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>

namespace orvelo {

QByteArray logHeader() {
    return QByteArrayLiteral("time_utc,temp_c,quality,min_c,max_c,output\n");
}

LogRecord logRecordOf(const CycleRecord &record) {
    LogRecord out;
    out.timeUtc = record.timeUtc;
    if (record.good())
        out.reading = record.reading;
    out.minC = record.band.min;
    out.maxC = record.band.max;
    out.output = record.output;
    return out;
}

QByteArray logLine(const LogRecord &record) {
    // The field holds six whole digits: a value past them (1e300 from a peer) is no reading a
    // sensor gives, and a line the log's reader refuses would lose the second altogether.
    QByteArray reading;
    if (record.reading && std::isfinite(*record.reading)) {
        reading = decimalText(*record.reading);
        const qsizetype point = reading.indexOf('.');
        if ((point < 0 ? reading.size() : point) - (reading.startsWith('-') ? 1 : 0) > 6)
            reading.clear();
    }
    const bool good = !reading.isEmpty();
    const auto whole = [](std::optional<int> value) {
        return value ? QByteArray::number(*value) : QByteArray();
    };
    QByteArray line = record.timeUtc.toUTC().toString(Qt::ISODate).toLatin1();
    line += ',';
    line += reading;
    line += good ? ",good," : ",fault,";
    line += whole(record.minC) + ',' + whole(record.maxC) + ',' + whole(record.output) + '\n';
    return line;
}

QByteArray logLine(const CycleRecord &record) {
    return logLine(logRecordOf(record));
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

QString controllerFolderName(const QString &name) {
    if (name.isEmpty())
        return QStringLiteral("%");
    const QByteArray utf8 = name.toUtf8();
    QByteArray folder;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            folder += c;
        } else {
            folder += '%';
            folder +=
                QByteArray::number(static_cast<uchar>(c), 16).rightJustified(2, '0').toUpper();
        }
    }
    constexpr qsizetype kMaxBytes = 200;
    if (folder.size() > kMaxBytes) {
        qsizetype keep = 180;
        while (folder[keep - 1] == '%' || folder[keep - 2] == '%') // never half an escape
            --keep;
        folder = folder.left(keep) + '~' +
                 QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(16);
    }
    return QString::fromLatin1(folder);
}

QStringList expiredLogFiles(const QStringList &names, QDate today, int keepDays,
                            QDate newestWritten) {
    QStringList expired;
    if (keepDays <= 0)
        return expired;
    // The days are counted back from the day after the newest earlier file when that is
    // sooner than today: a clock set years ahead for a moment then finds no file old.
    QDate newest = newestWritten;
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
