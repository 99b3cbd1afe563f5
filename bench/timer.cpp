// The yardstick of the control timer: a bare Qt program with one precise one-second timer,
// to show how much period error the machine itself adds.
// Usage: bench_timer SECONDS
// Prints key=value lines: the period error's p50, p99 and maximum.

#include "benchutil.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = QCoreApplication::arguments().value(1).toInt();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_timer SECONDS\n");
        return 2;
    }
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
    const QList<double> errors = stamps.periodErrors(1, 1000.0);
    std::printf("timer_periods=%lld\n", static_cast<long long>(errors.size()));
    std::printf("timer_err_p50_ms=%.3f\n", quantile(errors, 0.50));
    std::printf("timer_err_p99_ms=%.3f\n", quantile(errors, 0.99));
    std::printf("timer_err_max_ms=%.3f\n", quantile(errors, 1.0));
    return 0;
}
