// The monitor window fed random bytes through a pty at full speed, in-process: the real
// window and serial link read the slave side while a thread writes the master side.
// Usage: bench_monitor_flood MEGABYTES
// Prints key=value lines: memory growth over the flood and the event loop's delay, probed by
// a 10 ms timer.

#include "benchutil.h"
#include "common/statusline.h"
#include "monitor/frmtemperatura.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace orvelo;

namespace {

void resetPeak() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Random bytes made on the fly, so that no big buffer sits in the process's memory.
void flood(int fd, qint64 total, std::atomic<bool> &done, std::atomic<qint64> &sentOut) {
    quint64 state = 0x9E3779B97F4A7C15ULL;
    char chunk[4096];
    qint64 sent = 0;
    while (sent < total) {
        for (char &c : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            c = static_cast<char>(state);
        }
        const auto want = static_cast<size_t>(std::min<qint64>(sizeof chunk, total - sent));
        size_t off = 0;
        while (off < want) {
            const ssize_t n = ::write(fd, chunk + off, want - off);
            if (n <= 0) {
                std::perror("bench_monitor_flood: write to the pty");
                done = true;
                return;
            }
            off += static_cast<size_t>(n);
        }
        sent += static_cast<qint64>(want);
        sentOut = sent;
    }
    done = true;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const qint64 megabytes =
        QCoreApplication::arguments().value(1, QStringLiteral("10")).toLongLong();

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "bench_monitor_flood: openpty failed\n");
        return 1;
    }
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    // The slave stays open here too, so the line never hangs up between reads.
    frmTemperatura window(QString::fromLocal8Bit(name));
    window.show();

    QElapsedTimer clock;
    clock.start();
    QList<double> delays;
    bool probing = false;
    constexpr int kProbeMs = 10;
    qint64 expected = 0;
    QTimer probe;
    probe.setSingleShot(true);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (probing)
            delays.append(static_cast<double>(std::max<qint64>(0, now - expected)) / 1e6);
        expected = now + kProbeMs * 1'000'000LL;
        probe.start(kProbeMs);
    });
    probe.start(kProbeMs);

    std::atomic<bool> done{false};
    std::atomic<qint64> sent{0};
    std::thread writer;
    long rssBefore = 0;
    qint64 floodStart = 0;
    qint64 floodEnd = 0;
    // Two quiet seconds first: the window's first paints and the chart's first ticks.
    QTimer::singleShot(2000, [&] {
        rssBefore = statusKb("VmRSS");
        resetPeak();
        probing = true;
        floodStart = clock.elapsed();
        writer =
            std::thread(flood, master, megabytes * 1024 * 1024, std::ref(done), std::ref(sent));
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!done || floodEnd != 0)
            return;
        floodEnd = clock.elapsed();
        probing = false;
        // A second for the last message to complete and be shown.
        QTimer::singleShot(1000, [&] {
            writer.join();
            std::printf("flood_bytes=%lld\n", static_cast<long long>(sent.load()));
            std::printf("link=%s\n", qPrintable(window.lblStatus->status()));
            std::printf("flood_s=%.2f\n", static_cast<double>(floodEnd - floodStart) / 1e3);
            std::printf("rss_before_kb=%ld\n", rssBefore);
            std::printf("rss_after_kb=%ld\n", statusKb("VmRSS"));
            std::printf("rss_growth_kb=%ld\n", statusKb("VmRSS") - rssBefore);
            std::printf("peak_growth_kb=%ld\n", statusKb("VmHWM") - rssBefore);
            std::printf("loop_delay_samples=%lld\n", static_cast<long long>(delays.size()));
            std::printf("loop_delay_p50_ms=%.3f\n", quantile(delays, 0.50));
            std::printf("loop_delay_p99_ms=%.3f\n", quantile(delays, 0.99));
            std::printf("loop_delay_max_ms=%.3f\n", quantile(delays, 1.0));
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    watch.start(20);
    return QApplication::exec();
}
