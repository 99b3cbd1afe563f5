#pragma once

#include "history/historystore.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace orvelo::history {

// A time range of the chart: [from, to) in seconds since the epoch (UTC).
struct TimeRange {
    qint64 from = 0;
    qint64 to = 0;
    qint64 length() const { return to - from; }
};

// The narrowest and widest range the chart shows. The widest bounds the memory held (about
// 0.5 MB a day).
inline constexpr qint64 kMinRange = 60;
inline constexpr qint64 kMaxRange = 92 * 86400;

// The range zoomed by `factor` (< 1 closer) about the time `at`, kept within the limits.
TimeRange zoomed(TimeRange range, double factor, qint64 at);

// Where the data goes inside a chart of `area`, with room for the title, axes and legend.
QRect plotRect(const QRect &area, const QFont &font);

// The time at x in the plot and back (x from plot.left()).
qint64 timeAt(const TimeRange &range, const QRect &plot, double x);

// The chart's title and legend in the program's language, as on screen, or as written, as in
// an exported picture, which must not change with the language of whoever made it.
enum class ChartWords { Translated, AsWritten };

// Draws the chart of `range` from the store into `area`: the set-point band, the reading
// (for each pixel column the lowest and highest reading of its seconds, joined to the next
// column, so that a one-second excursion in a month still shows), fault seconds as a gap with
// a red mark under the plot, local time along the axis. A cursor x (>= 0) draws its line.
void paintChart(QPainter &painter, const QRect &area, const HistoryStore &store,
                const TimeRange &range, int cursorX = -1,
                ChartWords words = ChartWords::Translated);

// What a range shows, in words, for a screen reader: its start and end in local time, and the
// lowest and highest reading in it, or that it holds nothing.
QString rangeText(const HistoryStore &store, const TimeRange &range);

// What the cursor at column x reads out: time (local and UTC), reading, band, output.
QString cursorText(const HistoryStore &store, const TimeRange &range, const QRect &plot, int x);

} // namespace orvelo::history
