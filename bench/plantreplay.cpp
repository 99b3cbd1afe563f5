// The plant view fed a plant's messages in this one thread, with no broker and no timer but its
// own steps, so that callgrind counts the same instructions on every run, however busy the
// machine: each of N controllers says "online" and its state once, then its temperature once a
// second (as bench_plant_load publishes them), told to the table at four flushes a second, each
// followed by its repaint. OFFLINE more controllers said "offline" once: that many alarms
// listed. Only the SECONDS counted run in steadySeconds(); the table's clock is moved with them.
//
//   bench_plant_replay N SECONDS [OFFLINE]
//   QT_HASH_SEED=0 valgrind --tool=callgrind --collect-atstart=no
//       '--toggle-collect=*steadySeconds*' bench_plant_replay 1000 10     (one command)
//
// Prints the CPU time of those seconds too (getrusage), for a run without valgrind.
#include "benchutil.h"
#include "mqtt/brokerconnection.h"
#include "plant/plantmodel.h"
#include "plant/plantwindow.h"
#include "resources/fonts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

using namespace orvelo;

namespace {

// The view's own timers (the flush, the status line's) do not run: the steps below stand in
// for them, whatever time the run takes.
class NoQTimers : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        return event->type() == QEvent::Timer && qobject_cast<QTimer *>(watched);
    }
};

struct Replay {
    PlantWindow *window;
    int n;
    QDateTime start;
    qint64 sent = 0; // temperature messages so far

    void emitMessage(const QByteArray &topic, const QByteArray &payload) {
        emit window->connection()->messageReceived(topic, payload, false);
    }
    // The table's clock at `ms` after the start: never near a whole second, so that the age
    // column is refreshed once each second.
    void clockAt(qint64 ms) { window->model()->advanceClockForTest(ms - window->model()->nowMs()); }
    void flushAndPaint() {
        window->model()->flush();
        QCoreApplication::processEvents();
    }
    // One second: each controller's temperature, a quarter of them before each flush.
    void second(qint64 s) {
        for (int q = 0; q < 4; ++q) {
            const QByteArray time =
                start.addMSecs(s * 1000 + q * 250).toString(Qt::ISODateWithMs).toLatin1();
            for (int k = q * n / 4; k < (q + 1) * n / 4; ++k, ++sent) {
                const int value = 15 + int((sent / n + k) % 20);
                emitMessage("bench/c" + QByteArray::number(k) + "/temperature",
                            "{\"time\":\"" + time + "\",\"value\":" + QByteArray::number(value) +
                                ",\"unit\":\"\xc2\xb0"
                                "C\",\"quality\":\"good\"}");
            }
            clockAt(s * 1000 + q * 250 + 125);
            flushAndPaint();
        }
    }
};

// Out of line, by this name, for callgrind's --toggle-collect.
[[gnu::noinline]] void steadySeconds(Replay &replay, int first, int seconds) {
    for (int s = first; s < first + seconds; ++s)
        replay.second(s);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_plant_replay N SECONDS [OFFLINE]\n");
        return 2;
    }
    useDesignApplicationFont();
    const int n = QByteArray(argv[1]).toInt();
    const int seconds = QByteArray(argv[2]).toInt();
    const int offline = argc == 4 ? QByteArray(argv[3]).toInt() : 0;
    NoQTimers noTimers;
    app.installEventFilter(&noTimers);

    // A client that cannot load: no network thread; the messages come from here.
    auto *connection = new BrokerConnection(BrokerOptions{}, QStringLiteral("/nonexistent.so"));
    PlantWindow window(connection, "bench", QString());
    window.setLimits({256, n + offline, qint64(24) * 3600 * 1000});
    window.show();
    QCoreApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w))
            w->close();
    window.model()->setBrokerUp(true);

    Replay replay{&window, n, QDateTime::currentDateTimeUtc()};
    replay.clockAt(0);
    const QByteArray state =
        "{\"min_c\":20,\"max_c\":30,\"output\":0,\"seconds_above\":0,\"seconds_below\":0}";
    for (int i = 0; i < offline; ++i)
        replay.emitMessage("bench/a" + QByteArray::number(i) + "/status", "offline");
    for (int i = 0; i < n; ++i) {
        replay.emitMessage("bench/c" + QByteArray::number(i) + "/status", "online");
        replay.emitMessage("bench/c" + QByteArray::number(i) + "/state", state);
    }
    replay.flushAndPaint();
    // Every row has had a value before the seconds counted.
    for (int s = 0; s < 2; ++s)
        replay.second(s);

    const double before = cpuMs();
    steadySeconds(replay, 2, seconds);
    const double spent = cpuMs() - before;
    std::printf("controllers=%d\nalarms=%lld\nrows=%d\nseconds=%d\ncpu_ms_per_second=%.2f\n", n,
                static_cast<long long>(window.alarms().alarms().size()), window.model()->rowCount(),
                seconds, seconds > 0 ? spent / seconds : 0.0);
    return 0;
}
