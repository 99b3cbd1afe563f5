#pragma once

#include "history/historychart.h"

#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

namespace orvelo::history {

// The chart of a range as a picture, drawn as the window draws it (no cursor), its words as
// written whatever the language.
QImage chartImage(const HistoryStore &store, const TimeRange &range, QSize size);

// Why an export may not go to `path` while the logs of `folder` are read, or empty: never into
// that folder, however spelt, nor over another name of one of its files (see fileOfFolder).
QString readFolderRefusal(const QByteArray &path, const QByteArray &folder);

// Writes the chart as a PNG, or the range's lines as CSV in the log's own columns (header, one
// line per second that has one, in time order). Only a regular file or nothing is replaced,
// and only once the new one is complete (ReplacingFile); never a file of the store's folder
// (readFolderRefusal). Return an error text, empty on success. `path` in the file system's
// bytes, or as text.
QString exportPng(const HistoryStore &store, const TimeRange &range, QSize size,
                  const QByteArray &path);
QString exportCsv(const HistoryStore &store, const TimeRange &range, const QByteArray &path);
inline QString exportPng(const HistoryStore &store, const TimeRange &range, QSize size,
                         const QString &path) {
    return exportPng(store, range, size, QFile::encodeName(path));
}
inline QString exportCsv(const HistoryStore &store, const TimeRange &range, const QString &path) {
    return exportCsv(store, range, QFile::encodeName(path));
}

} // namespace orvelo::history
