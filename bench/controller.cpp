// The controller logged in, in-process: the real windows, timers, card file and serial link,
// as main() starts them, with the operator's login done programmatically.
// Usage: bench_controller SECONDS [--all-windows [--then-close]] [--intervals] [--events]
// --all-windows opens the information, about and shift-log windows after the login;
// --then-close closes them again a second later, as an operator does once done with them.
// --events prints the latest ticks with the long events handled just before each.
// Prints key=value lines: CPU time over the steady period, peak memory, the error of the
// control window's one-second timer period, the cycles that had a reading and, for a source
// over TCP (Modbus), how long its reads took.

#include "benchutil.h"
#include "common/settings.h"
#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/controllerstyle.h"
#include "shell/frmabout.h"
#include "shell/frmlogin.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/lifecycle.h"
#include "shell/windows.h"
#include "shiftlog/frmbitacora.h"
#include "station/wiring.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sys/socket.h>

using namespace orvelo;

namespace {

// The instants at which an answer arrives on a TCP socket: the event loop's read notice for
// it. A controller without a broker has one TCP socket, its Modbus transmitter's.
class TcpAnswerStamps : public QObject {
public:
    const QList<qint64> &stamps() const { return m_stamps; } // monotonicNs()

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::SockAct) {
            const auto *notifier = qobject_cast<QSocketNotifier *>(watched);
            if (notifier != nullptr && notifier->type() == QSocketNotifier::Read &&
                isTcp(notifier->socket()))
                m_stamps.append(monotonicNs());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool isTcp(qintptr fd) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        return getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr *>(&address), &length) ==
                   0 &&
               (address.ss_family == AF_INET || address.ss_family == AF_INET6);
    }

    QList<qint64> m_stamps;
};

// Each answer's time from the cycle that asked for it (the latest timer tick before it): a
// read is asked for within the cycle, and only when none is under way.
QList<double> readTimes(const QList<qint64> &ticks, const QList<qint64> &answers, qint64 from) {
    QList<double> times;
    qsizetype t = 0;
    for (const qint64 answer : answers) {
        if (answer < from)
            continue;
        while (t + 1 < ticks.size() && ticks[t + 1] <= answer)
            ++t;
        if (!ticks.isEmpty() && ticks[t] <= answer)
            times.append(static_cast<double>(answer - ticks[t]) / 1e6);
    }
    return times;
}

// The events the GUI thread handled that took long, to explain a late tick (--events).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    struct Handled {
        qint64 startNs;
        qint64 ns;
        qint64 cpuNs; // the thread's CPU time in it
        int type;
        const QObject *object;
        QByteArray receiver;
    };
    bool recording = false;
    QList<Handled> handled;

    bool notify(QObject *receiver, QEvent *event) override {
        if (!recording || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const int type = event->type();
        const qint64 start = monotonicNs();
        const qint64 cpuStart = threadCpuNs();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = monotonicNs() - start;
        const qint64 cpuNs = threadCpuNs() - cpuStart;
        --m_depth;
        if (ns >= 200'000) {
            QByteArray name = receiver->metaObject()->className();
            if (const auto *notifier = qobject_cast<QSocketNotifier *>(receiver))
                name += " fd " + QByteArray::number(notifier->socket()) +
                        (notifier->type() == QSocketNotifier::Read ? " read" : " write");
            handled.append({start, ns, cpuNs, type, receiver, name});
        }
        return result;
    }

private:
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    int m_depth = 0;
};

// How late each tick is against a precise one-second schedule from the first, less the least.
QList<double> lateness(const QList<qint64> &ticks, qsizetype from) {
    QList<double> late;
    for (qsizetype i = from; i < ticks.size(); ++i)
        late.append(static_cast<double>(ticks[i] - ticks[from] -
                                        static_cast<qint64>(i - from) * 1'000'000'000) /
                    1e6);
    if (!late.isEmpty()) {
        const double least = *std::min_element(late.begin(), late.end());
        for (double &l : late)
            l -= least;
    }
    return late;
}

} // namespace

int main(int argc, char *argv[]) {
    // As talvor's main() starts.
    TimedApplication app(argc, argv);
    useDesignApplicationFont();
    useControllerStyle();
    settings::useProgram(settings::kController);
    installCardFromSettings();
    QApplication::setWindowIcon(orveloIcon());

    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.value(1).toInt();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_controller SECONDS [--all-windows [--then-close]] "
                             "[--intervals] [--events]\n");
        return 2;
    }
    const bool allWindows = args.contains(QStringLiteral("--all-windows"));
    const bool thenClose = args.contains(QStringLiteral("--then-close"));
    const bool events = args.contains(QStringLiteral("--events"));

    Windows &windows = Windows::instance();
    windows.showLogin();
    frmLogin *login = windows.login();
    login->txtUserName->setText(QStringLiteral("Operador"));
    login->txtPassword->setText(QStringLiteral("Brunelto"));
    login->cmdOK->click();
    frmPrimero *control = windows.existingControl();
    if (control == nullptr) {
        std::fprintf(stderr, "bench_controller: the login was not accepted\n");
        return 1;
    }
    // The login's Argon2id check works in 64 MiB once and frees it. Keep that peak, then
    // restart the peak count so that the windows' own peak shows too.
    const long loginHwmKb = statusKb("VmHWM");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
    clearRefs.close();
    if (allWindows) {
        windows.showInfo();
        windows.showAbout();
        windows.showBitacora();
        if (thenClose)
            QTimer::singleShot(1000, [&windows] {
                windows.existingInfo()->close();
                windows.existingAbout()->close();
                windows.existingBitacora()->close();
            });
    }

    const TimerStamps timer1(control->Timer1);
    const QList<qint64> &ticks = timer1.stamps();
    TcpAnswerStamps answers;
    QCoreApplication::instance()->installEventFilter(&answers);
    int cycles = 0;
    int cyclesWithReading = 0;
    QObject::connect(control, &frmPrimero::cycleDone, [&](const CycleRecord &record) {
        ++cycles;
        if (record.good())
            ++cyclesWithReading;
    });

    // The first seconds (login hash, first layouts and paints) are start-up, not steady running.
    constexpr int kSettleMs = 3000;
    double cpuAtSettle = 0;
    qsizetype ticksAtSettle = 0;
    qint64 settledAt = 0;
    QTimer::singleShot(kSettleMs, [&] {
        cpuAtSettle = cpuMs();
        ticksAtSettle = ticks.size();
        settledAt = monotonicNs();
        cycles = 0;
        cyclesWithReading = 0;
        app.recording = events;
    });
    // Reports and ends from inside the event loop: quitting would close the main window,
    // and that is the controller's exit.
    QTimer::singleShot(kSettleMs + seconds * 1000, [&] {
        const double cpu = cpuMs() - cpuAtSettle;
        const QList<double> errors = timer1.periodErrors(ticksAtSettle, 1000.0);
        if (args.contains(QStringLiteral("--intervals")))
            for (qsizetype i = 1; i < ticks.size(); ++i)
                std::printf("interval_ms=%.3f\n",
                            static_cast<double>(ticks[i] - ticks[i - 1]) / 1e6);
        if (events) {
            // The five latest ticks, each with the long events of the 50 ms before it.
            const QList<double> late = lateness(ticks, ticksAtSettle);
            QList<qsizetype> order(late.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(),
                      [&](qsizetype a, qsizetype b) { return late[a] > late[b]; });
            for (qsizetype k = 0; k < std::min<qsizetype>(5, order.size()); ++k) {
                const qint64 tick = ticks[ticksAtSettle + order[k]];
                std::printf("late_tick=%lld late_ms=%.3f\n", static_cast<long long>(order[k]),
                            late[order[k]]);
                for (const TimedApplication::Handled &h : app.handled)
                    if (h.object != control->Timer1 && h.startNs <= tick &&
                        h.startNs + h.ns >= tick - 50'000'000)
                        std::printf("  event at %.3f ms for %.3f ms (CPU %.3f ms): type %d to %s\n",
                                    static_cast<double>(h.startNs - tick) / 1e6,
                                    static_cast<double>(h.ns) / 1e6,
                                    static_cast<double>(h.cpuNs) / 1e6, h.type,
                                    h.receiver.constData());
            }
            QHash<QByteArray, QList<double>> byKind;
            QHash<QByteArray, QList<double>> cpuByKind;
            for (const TimedApplication::Handled &h : app.handled) {
                const QByteArray kind = QByteArray::number(h.type) + ' ' + h.receiver;
                byKind[kind].append(static_cast<double>(h.ns) / 1e6);
                cpuByKind[kind].append(static_cast<double>(h.cpuNs) / 1e6);
            }
            for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
                std::printf("events_over_0.2ms type %s: %lld, p50 %.3f ms, max %.3f ms; CPU "
                            "p50 %.3f ms, max %.3f ms\n",
                            it.key().constData(), static_cast<long long>(it.value().size()),
                            quantile(it.value(), 0.5), quantile(it.value(), 1.0),
                            quantile(cpuByKind[it.key()], 0.5), quantile(cpuByKind[it.key()], 1.0));
        }
        std::printf("steady_s=%d\n", seconds);
        std::printf("cpu_ms=%.1f\n", cpu);
        std::printf("cpu_pct=%.3f\n", cpu / (seconds * 1000.0) * 100.0);
        const long hwm = statusKb("VmHWM");
        std::printf("hwm_kb=%ld\n", std::max(hwm, loginHwmKb));
        std::printf("hwm_after_login_kb=%ld\n", peakReset ? hwm : -1);
        std::printf("rss_kb=%ld\n", statusKb("VmRSS"));
        std::printf("timer_periods=%lld\n", static_cast<long long>(errors.size()));
        std::printf("timer_err_p50_ms=%.3f\n", quantile(errors, 0.50));
        std::printf("timer_err_p95_ms=%.3f\n", quantile(errors, 0.95));
        std::printf("timer_err_p99_ms=%.3f\n", quantile(errors, 0.99));
        std::printf("timer_err_max_ms=%.3f\n", quantile(errors, 1.0));
        std::printf("cycles=%d\n", cycles);
        std::printf("cycles_with_reading=%d\n", cyclesWithReading);
        const QList<double> reads = readTimes(ticks, answers.stamps(), settledAt);
        std::printf("tcp_reads=%lld\n", static_cast<long long>(reads.size()));
        if (!reads.isEmpty()) {
            std::printf("tcp_read_min_ms=%.3f\n", quantile(reads, 0.0));
            std::printf("tcp_read_p50_ms=%.3f\n", quantile(reads, 0.50));
            std::printf("tcp_read_max_ms=%.3f\n", quantile(reads, 1.0));
        }
        std::fflush(stdout);
        // Nothing more is measured: skip tearing the windows down.
        std::_Exit(0);
    });
    return QApplication::exec();
}
