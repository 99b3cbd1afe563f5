#pragma once

#include "cyclerecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvelo {

// The log's CSV form: one header row, then one line per cycle. Numbers always with a dot,
// whatever the locale; a cycle without a good reading has an empty temp_c and quality "fault".
QByteArray logHeader();
QByteArray logLine(const CycleRecord &record);

// "talvor-YYYY-MM-DD.csv" for a UTC day, and the day back from such a name (nothing for any
// other name, so that the clean-up never touches a file that is not the log's own).
QString logFileName(QDate day);
std::optional<QDate> logFileDay(const QString &name);

// Which of the names in a folder are log files older than keepDays days before today, or
// before the day after the newest earlier file if that is sooner (keepDays 0 keeps everything).
QStringList expiredLogFiles(const QStringList &names, QDate today, int keepDays);

} // namespace orvelo
