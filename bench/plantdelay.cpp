// The plant view as miravel runs it, in this process, to time each temperature message from
// its publishing (the time the load generator wrote into it, in milliseconds) to the flush
// that tells the table. Prints the count and the 50th, 99th percentile and largest delay, and
// how many messages the session dropped (its queue full).
// MAX_CONTROLLERS as plant/max_controllers (default 5000).
//
//   bench_plant_delay PORT ROOT SECONDS [MAX_CONTROLLERS]
#include "mqtt/brokerconnection.h"
#include "mqtt/telemetryjson.h"
#include "plant/plantmodel.h"
#include "plant/plantwindow.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace orvelo;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bench_plant_delay PORT ROOT SECONDS [MAX_CONTROLLERS]\n");
        return 2;
    }
    BrokerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = QByteArray(argv[1]).toInt();
    const QByteArray root(argv[2]);
    const int seconds = QByteArray(argv[3]).toInt();
    PlantWindow window(PlantWindow::makeConnection(options, root), root, QString());
    if (argc == 5) {
        PlantLimits limits;
        limits.maxControllers = QByteArray(argv[4]).toInt();
        window.setLimits(limits);
    }
    window.show();

    QList<QDateTime> pending;
    QList<qint64> delays;
    bool counting = false;
    QObject::connect(window.connection(), &BrokerConnection::messageReceived, &window,
                     [&](const QByteArray &topic, const QByteArray &payload) {
                         if (!topic.endsWith("/temperature"))
                             return;
                         if (const auto m = parseTemperatureJson(payload);
                             m && m->timeUtc.isValid())
                             pending += m->timeUtc;
                     });
    QObject::connect(window.model(), &PlantModel::flushed, &window, [&] {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (counting)
            for (const QDateTime &t : pending)
                delays += t.msecsTo(now);
        pending.clear();
    });
    // The first seconds fill the table; then the steady state is counted.
    QTimer::singleShot(5000, &window, [&] { counting = true; });
    QTimer::singleShot(5000 + seconds * 1000, &app, &QCoreApplication::quit);
    QApplication::exec();

    std::sort(delays.begin(), delays.end());
    const auto at = [&](double q) {
        return delays.isEmpty() ? -1 : delays[qsizetype(q * double(delays.size() - 1))];
    };
    std::printf("count=%lld\nrows=%d\np50_ms=%lld\np99_ms=%lld\nmax_ms=%lld\ndropped=%llu\n",
                static_cast<long long>(delays.size()), window.model()->rowCount(), at(0.5),
                at(0.99), delays.isEmpty() ? -1LL : delays.last(),
                static_cast<unsigned long long>(window.connection()->droppedMessages()));
    return 0;
}
