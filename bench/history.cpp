// orvelo-historia's figures.
//   bench_history generate FOLDER DAYS   writes DAYS whole UTC days of logs ending at today's
//                                        00:00Z, one line a second, as the controller writes
//                                        them; prints from= and to= (ISO, Z)
//   bench_history steps FOLDER FROM TO   reads them into the window's chart (offscreen) and
//                                        times zoom and pan steps to the painted frame
//   bench_history damaged FOLDER         a day file of 1 GB of zero bytes without a line end
//                                        (sparse), read into the store: time and peak memory
#include "benchutil.h"
#include "datalog/logline.h"
#include "history/chartview.h"
#include "history/historychart.h"
#include "history/historystore.h"
#include "records/cyclerecord.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>

using namespace orvelo;
using namespace orvelo::history;

namespace {

// Writes one file per day, oldest first, each built whole in memory and then written at once. It
// returns 1 at the first file that cannot be written, leaving the earlier days in place. A DAYS of
// 0 writes nothing and prints from and to as the same instant.
int generate(const QString &folder, int days) {
    const QDate last = QDateTime::currentDateTimeUtc().date();
    const QDateTime start = QDateTime(last.addDays(-days), QTime(0, 0), Qt::UTC);
    quint32 noise = 12345;
    for (int d = 0; d < days; ++d) {
        const QDate day = last.addDays(-days + d);
        QByteArray bytes = logHeader();
        // Four MiB holds a day's 86400 lines without regrowing as long as lines average under
        // about 48 bytes.
        bytes.reserve(4 << 20);
        CycleRecord r;
        r.band = {22, 28};
        const QDateTime dayStart(day, QTime(0, 0), Qt::UTC);
        for (int s = 0; s < 86400; ++s) {
            noise = noise * 1664525u + 1013904223u;
            r.timeUtc = dayStart.addSecs(s);
            // A few minutes of sensor fault a day, and one spike in the month.
            const bool fault = s >= 30000 && s < 30180;
            // t runs on across days, so the sine has no seam at midnight; its period is 2π·5400 s,
            // about 9.4 hours.
            const double t = static_cast<double>(d * 86400 + s);
            // Values stay between 22 and about 28.1: 25 ± 3, plus the LCG's top byte (0 to 255)
            // divided by 2560, which is under 0.1.
            double v = 25 + 3 * std::sin(t / 5400) + static_cast<double>(noise >> 24) / 2560;
            // The spike falls on the middle day, d = DAYS/2, at 12:00:10 (second 43210).
            if (d == days / 2 && s == 43210)
                v = 61.5;
            // The reading is kept to sixteenths: 25.03 × 16 = 400.48 rounds to 400, giving 25.0.
            // The sample truncates, so 25.9 becomes 25. Seconds 30000 to 30179, three minutes,
            // have neither.
            r.reading = fault ? std::nullopt : std::optional<double>(std::round(v * 16) / 16);
            r.sample = fault ? std::nullopt : std::optional<qint16>(qint16(v));
            // 1 above the band's top, 2 below its bottom, else 0. Within these values, only the
            // sine's peaks plus noise and the spike go above 28, and nothing falls below 22.
            r.output = v > 28 ? 1 : v < 22 ? 2 : 0;
            bytes += logLine(r);
        }
        QFile f(QDir(folder).filePath(logFileName(day)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    // to is today's 00:00Z, the end of the last day written; from is DAYS days earlier.
    std::printf("from=%s\nto=%s\n", qPrintable(start.toString(Qt::ISODate)),
                qPrintable(QDateTime(last, QTime(0, 0), Qt::UTC).toString(Qt::ISODate)));
    return 0;
}

// Times the first read of FROM..TO into the store, both wall and CPU time, then 120 zoom steps and
// 120 pan steps. Each step is measured through a synchronous repaint, so the painted frame is
// included.
int steps(const QString &folder, qint64 from, qint64 to) {
    HistoryStore store;
    store.setFolder(folder);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuMs();
    store.cover(from, to, QDateTime::currentSecsSinceEpoch());
    const double readMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double readCpuMs = cpuMs() - cpuBefore;
    ChartView view(&store);
    view.resize(1100, 520);
    view.setRange({from, to});
    view.show();
    // The first show's layout and paint happen here rather than inside the first timed step.
    QCoreApplication::processEvents();
    // Each range request reads the new span into the store before the view takes it, so every
    // timed step includes that read.
    QObject::connect(&view, &ChartView::rangeRequested, &view, [&](const TimeRange &r) {
        store.cover(r.from, r.to, QDateTime::currentSecsSinceEpoch());
        view.setRange(r);
    });
    const QRect plot = view.plot();
    QList<double> zoom, pan, stepCpu;
    // Zoom in and out again about points along the month; pan across it in 40-pixel steps.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            // Because 7 and 40 share no factor, (i·7) mod 40 visits each fortieth of the plot
            // width once per round: 0, 7, 14, 21, 28, 35, 2, …
            const QPointF at(plot.left() + plot.width() * ((i * 7) % 40) / 40.0, plot.center().y());
            // Ten notches one way, ten back, then the same again, so each round ends at the zoom
            // it started from.
            const int delta = (i / 10) % 2 == 0 ? 120 : -120;
            QWheelEvent wheel(at, view.mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const double cpu = cpuMs();
            clock.restart();
            QApplication::sendEvent(&view, &wheel);
            view.repaint();
            zoom.append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            stepCpu.append(cpuMs() - cpu);
        }
        // Restores the whole span, so that the pans of every round start from the same range.
        view.setRange({from, to});
        for (int i = 0; i < 40; ++i) {
            const TimeRange r = view.range();
            // The time that 40 pixels stand for; multiplying before dividing keeps small ranges
            // from truncating to zero. For example, 2,592,000 s over a 1000-pixel plot gives
            // 103,680 s. Twenty steps go forward, then twenty go back.
            const qint64 shift = (i < 20 ? 40 : -40) * r.length() / plot.width();
            const double cpu = cpuMs();
            clock.restart();
            emit view.rangeRequested({r.from + shift, r.to + shift});
            view.repaint();
            pan.append(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            stepCpu.append(cpuMs() - cpu);
        }
        view.setRange({from, to});
    }
    // step_cpu pools the zoom and pan steps, 240 values in all.
    std::printf(
        "read_ms=%.1f\nread_cpu_ms=%.1f\nzoom_p50_ms=%.2f\nzoom_p95_ms=%.2f\npan_p50_ms=%.2f\n"
        "pan_p95_ms=%.2f\nstep_cpu_p95_ms=%.2f\nrss_kb=%ld\n",
        readMs, readCpuMs, quantile(zoom, 0.5), quantile(zoom, 0.95), quantile(pan, 0.5),
        quantile(pan, 0.95), quantile(stepCpu, 0.95), statusKb("VmRSS"));
    return 0;
}

int damaged(const QString &folder) {
    const QDate day(2026, 12, 10);
    QFile f(QDir(folder).filePath(logFileName(day)));
    // Resizing an empty file to 1 GiB makes it all zero bytes without writing them.
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(1) << 30)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(f.fileName()));
        return 1;
    }
    f.close();
    HistoryStore store;
    store.setFolder(folder);
    const qint64 from = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    QElapsedTimer clock;
    clock.start();
    // The third argument takes the place of the current time that steps passes, set here two days
    // after the day's start.
    store.cover(from, from + 86400, from + 2 * 86400);
    const double readMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The file goes before the figures are printed; VmHWM still holds the peak reached during the
    // read.
    f.remove();
    std::printf("damaged_read_ms=%.1f\ndamaged_unreadable=%lld\ndamaged_hwm_kb=%ld\n", readMs,
                static_cast<long long>(store.counts(from, from + 86400).unreadable),
                statusKb("VmHWM"));
    return 0;
}

} // namespace

// Dispatches on the mode and the exact argument count. generate and damaged need only a core
// application; steps needs QApplication for its widget. Any other form prints the usage and
// returns 2.
int main(int argc, char *argv[]) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "generate" && argc == 4) {
        QCoreApplication app(argc, argv);
        // A DAYS that does not parse becomes 0.
        return generate(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (mode == "damaged" && argc == 3) {
        QCoreApplication app(argc, argv);
        return damaged(QString::fromLocal8Bit(argv[2]));
    }
    if (mode == "steps" && argc == 5) {
        QApplication app(argc, argv);
        return steps(
            QString::fromLocal8Bit(argv[2]),
            QDateTime::fromString(QString::fromLatin1(argv[3]), Qt::ISODate).toSecsSinceEpoch(),
            QDateTime::fromString(QString::fromLatin1(argv[4]), Qt::ISODate).toSecsSinceEpoch());
    }
    std::fprintf(stderr,
                 "usage: bench_history generate FOLDER DAYS | steps FOLDER FROM TO | damaged "
                 "FOLDER\n");
    return 2;
}
