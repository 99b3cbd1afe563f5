#pragma once

#include "history/historychart.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvelo::history {

// orvelo-historia's command line:
//   orvelo-historia [--from ISO --to ISO] [--] [FOLDER]
//   orvelo-historia --export-png FILE [--export-csv FILE] --from ISO --to ISO [--size WxH]
//                   [--] [FOLDER]
// Each option at most once; after -- every argument is the folder.
// Times are YYYY-MM-DD[THH:MM[:SS]][Z|±HH:MM]: local time unless they carry Z or an offset; a
// date alone is its midnight. Without a range the window shows the last 24 hours and follows
// the clock. Paths are kept as the file system's bytes (see pathbytes.h).
struct HistoryOptions {
    QByteArray folder; // empty: the controller's log folder
    TimeRange range;
    bool rangeGiven = false;
    QByteArray pngPath;
    QByteArray csvPath;
    QSize size{1200, 600};
    bool help = false;
    bool version = false;
    QString error; // for the operator; non-empty means the line is refused

    bool exporting() const { return !pngPath.isEmpty() || !csvPath.isEmpty(); }
};

// `arguments` without the program's name, as the system passed them.
HistoryOptions parseHistoryOptions(const QByteArrayList &arguments, qint64 now);
HistoryOptions parseHistoryOptions(const QStringList &arguments, qint64 now);
QString historyUsage();

// Seconds since the epoch of a time as the command line takes it (above), or nothing.
std::optional<qint64> commandLineTime(QStringView text);

} // namespace orvelo::history
