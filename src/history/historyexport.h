#pragma once

#include "history/historychart.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace orvelo::history {

// The chart of a range as a picture, drawn as the window draws it (no cursor).
QImage chartImage(const HistoryStore &store, const TimeRange &range, QSize size);

// Writes the chart as a PNG, or the range's lines as CSV in the log's own columns (header, one
// line per second that has one, in time order). The file is replaced only once complete.
// Return an error text, empty on success.
QString exportPng(const HistoryStore &store, const TimeRange &range, QSize size,
                  const QString &path);
QString exportCsv(const HistoryStore &store, const TimeRange &range, const QString &path);

} // namespace orvelo::history
