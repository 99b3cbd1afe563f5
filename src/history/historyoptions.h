#pragma once

#include "history/historychart.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace orvelo::history {

// orvelo-historia's command line:
//   orvelo-historia [--from ISO --to ISO] [FOLDER]
//   orvelo-historia --export-png FILE [--export-csv FILE] --from ISO --to ISO [--size WxH] [FOLDER]
// Times are ISO 8601: local time unless they carry Z or an offset; a date alone is its
// midnight. Without a range the window shows the last 24 hours and follows the clock.
struct HistoryOptions {
    QString folder; // empty: the controller's log folder
    TimeRange range;
    bool rangeGiven = false;
    QString pngPath;
    QString csvPath;
    QSize size{1200, 600};
    bool help = false;
    QString error; // for the operator; non-empty means the line is refused

    bool exporting() const { return !pngPath.isEmpty() || !csvPath.isEmpty(); }
};

// `arguments` without the program's name.
HistoryOptions parseHistoryOptions(const QStringList &arguments, qint64 now);
QString historyUsage();

} // namespace orvelo::history
