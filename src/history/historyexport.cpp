#include "history/historyexport.h"

#include "datalog/logline.h"
#include "records/cyclerecord.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>

namespace orvelo::history {

namespace {

QString saveWhole(QSaveFile &file) {
    if (!file.commit())
        return QStringLiteral("no se puede escribir %1: %2")
            .arg(file.fileName(), file.errorString());
    return {};
}

} // namespace

QImage chartImage(const HistoryStore &store, const TimeRange &range, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QGuiApplication::font());
    paintChart(painter, image.rect(), store, range);
    return image;
}

QString exportPng(const HistoryStore &store, const TimeRange &range, QSize size,
                  const QString &path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no se puede crear %1: %2").arg(path, file.errorString());
    if (!chartImage(store, range, size).save(&file, "PNG")) {
        file.cancelWriting();
        return QStringLiteral("no se puede escribir la imagen %1: %2")
            .arg(path, file.errorString());
    }
    return saveWhole(file);
}

QString exportCsv(const HistoryStore &store, const TimeRange &range, const QString &path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("no se puede crear %1: %2").arg(path, file.errorString());
    QByteArray chunk = logHeader();
    const auto field = [](qint16 value) {
        return value == kNoValue ? std::nullopt : std::optional<int>(value);
    };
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
        if (chunk.size() > (1 << 20)) {
            if (file.write(chunk) != chunk.size())
                break;
            chunk.clear();
        }
    }
    if (!chunk.isEmpty())
        file.write(chunk);
    return saveWhole(file);
}

} // namespace orvelo::history
