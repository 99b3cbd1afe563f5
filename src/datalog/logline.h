#pragma once

#include "records/cyclerecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvelo {

// One line of the log. The controller fills every field; the monitor writes what it received,
// and a field it does not receive (the band and output over a serial line) stays empty.
struct LogRecord {
    QDateTime timeUtc;
    std::optional<double> reading; // a good reading; none (not finite, a million degrees or
                                   // more) is quality "fault"
    std::optional<int> minC;
    std::optional<int> maxC;
    std::optional<int> output;
};
LogRecord logRecordOf(const CycleRecord &record);

// The log's CSV form: one header row, then one line per record. Numbers always with a dot,
// whatever the locale; a record without a good reading has an empty temp_c and quality "fault".
QByteArray logHeader();
QByteArray logLine(const LogRecord &record);
QByteArray logLine(const CycleRecord &record);

// "talvor-YYYY-MM-DD.csv" for a UTC day, and the day back from such a name (nothing for any
// other name, so that the clean-up never touches a file that is not the log's own).
QString logFileName(QDate day);
std::optional<QDate> logFileDay(const QString &name);

// The sub-folder of a controller's logs at the monitor, from the name it goes by on the broker:
// ASCII letters, digits, '-' and '_' stay, as does '.' after the first character; every other
// byte of the name's UTF-8 ('/', '%', a leading '.', spaces, control characters, accents) is
// written %XX. So "sala-2" stays "sala-2", ".." becomes "%2E.", "a/b" becomes "a%2Fb", and no
// two names share a folder. A name whose folder would pass 200 bytes keeps its first 180 and
// ends in '~' and 16 hex digits of the name's SHA-256. The empty name is "%".
QString controllerFolderName(const QString &name);

// Which of the names in a folder are log files older than keepDays days before today, or
// before the day after the newest earlier file if that is sooner (keepDays 0 keeps everything).
// `newestWritten`, the newest day the log has written elsewhere, counts as such a file: a
// folder no longer written has its newest file long ago.
QStringList expiredLogFiles(const QStringList &names, QDate today, int keepDays,
                            QDate newestWritten = {});

} // namespace orvelo
