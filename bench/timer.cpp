// The yardsticks of the control timer, to show how much period error the machine itself adds:
// a bare Qt program with one precise one-second timer, or (--sleep) no event loop at all, a
// thread sleeping to each whole second with clock_nanosleep.
// Usage: bench_timer SECONDS [--sleep]
// Prints key=value lines: the period error's p50, p95, p99 and maximum.

#include "benchutil.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

QList<double> sleepPeriods(int seconds) {
    QList<double> errors;
    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    timespec last = due;
    for (int i = 0; i < seconds; ++i) {
        due.tv_sec += 1;
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0) {
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double ms = static_cast<double>(now.tv_sec - last.tv_sec) * 1e3 +
                          static_cast<double>(now.tv_nsec - last.tv_nsec) / 1e6;
        errors.append(std::abs(ms - 1000.0));
        last = now;
    }
    return errors;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.value(1).toInt();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_timer SECONDS [--sleep]\n");
        return 2;
    }
    QList<double> errors;
    if (args.contains(QStringLiteral("--sleep"))) {
        errors = sleepPeriods(seconds);
    } else {
        QTimer timer;
        timer.setInterval(1000);
        timer.setTimerType(Qt::PreciseTimer);
        const TimerStamps stamps(&timer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (stamps.stamps().size() > seconds)
                QCoreApplication::quit();
        });
        timer.start();
        QCoreApplication::exec();
        errors = stamps.periodErrors(1, 1000.0);
    }
    std::printf("timer_periods=%lld\n", static_cast<long long>(errors.size()));
    std::printf("timer_err_p50_ms=%.3f\n", quantile(errors, 0.50));
    std::printf("timer_err_p95_ms=%.3f\n", quantile(errors, 0.95));
    std::printf("timer_err_p99_ms=%.3f\n", quantile(errors, 0.99));
    std::printf("timer_err_max_ms=%.3f\n", quantile(errors, 1.0));
    return 0;
}
