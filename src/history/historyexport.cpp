/*
 * Writes a store's range out either as a PNG of the chart or as CSV log lines. Both exports first
 * refuse any path that is a file of the store's own log folder, then write through ReplacingFile.
 * chartImage draws with paintChart onto a white RGB32 image in the application font, with no
 * cursor and its words as written. Each export returns an error text, or the result of commit once
 * the data has been written.
 */
#include "history/historyexport.h"

#include "datalog/logline.h"
#include "history/pathbytes.h"
#include "records/cyclerecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>

namespace orvelo::history {

QImage chartImage(const HistoryStore &store, const TimeRange &range, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Set explicitly so that the margins plotRect computes follow the application font.
    painter.setFont(QGuiApplication::font());
    paintChart(painter, image.rect(), store, range, -1, ChartWords::AsWritten);
    return image;
}

namespace {

// Builds the message as "cannot write" (translated), the decoded path, a colon and the refusal.
QString notExported(const QByteArray &path, const QString &refusal) {
    return QStringLiteral("%1 %2: %3")
        .arg(QCoreApplication::translate("orvelo::history::Files", "no se puede escribir"),
             QFile::decodeName(path), refusal);
}

} // namespace

// Empty when fileOfFolder places path outside folder; otherwise the reason, naming the folder.
QString readFolderRefusal(const QByteArray &path, const QByteArray &folder) {
    if (!fileOfFolder(path, folder))
        return {};
    return QCoreApplication::translate("orvelo::history::Export",
                                       "es un archivo de la carpeta de registros que se lee (%1)")
        .arg(QFile::decodeName(folder));
}

QString exportPng(const HistoryStore &store, const TimeRange &range, QSize size,
                  const QByteArray &path) {
    // The check comes before the ReplacingFile is constructed, so a refused path is never opened.
    if (const QString refusal = readFolderRefusal(path, store.folder()); !refusal.isEmpty())
        return notExported(path, refusal);
    ReplacingFile file(path);
    if (QString error = file.open(); !error.isEmpty())
        return error;
    // A failed save returns the device's error without calling commit.
    if (!chartImage(store, range, size).save(&file.device(), "PNG"))
        return QCoreApplication::translate("orvelo::history::Export",
                                           "no se puede escribir la imagen %1: %2")
            .arg(QFile::decodeName(path), file.device().errorString());
    return file.commit();
}

QString exportCsv(const HistoryStore &store, const TimeRange &range, const QByteArray &path) {
    if (const QString refusal = readFolderRefusal(path, store.folder()); !refusal.isEmpty())
        return notExported(path, refusal);
    ReplacingFile file(path);
    if (QString error = file.open(); !error.isEmpty())
        return error;
    QByteArray chunk = logHeader();
    // kNoValue in the store becomes an absent field in the record.
    const auto field = [](qint16 value) {
        return value == kNoValue ? std::nullopt : std::optional<int>(value);
    };
    // One line per second that has a record. Fault seconds keep their band and output but leave
    // the reading unset.
    for (qint64 t = range.from; t < range.to; ++t) {
        const Second s = store.at(t);
        if (s.state == Second::None)
            continue;
        LogRecord record;
        record.timeUtc = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        if (s.state == Second::Good)
            record.reading = s.reading;
        record.minC = field(s.minC);
        record.maxC = field(s.maxC);
        record.output = field(s.output);
        chunk += logLine(record);
        // Output goes in blocks of just over 1 MiB, so a long range is not held whole in memory; a
        // short write ends the loop early.
        if (chunk.size() > (1 << 20)) {
            if (file.device().write(chunk) != chunk.size())
                break;
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        file.device().write(chunk);
    return file.commit();
}

} // namespace orvelo::history
