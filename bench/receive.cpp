// The receive path in-process: messages through the framer, then the text to a temperature,
// as the monitor's receive handler does it. Prints messages per second.

#include "trend/receiveframer.h"
#include "trend/tempcodec.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace orvelo;

int main() {
    constexpr int kMessages = 2'000'000;
    ReceiveFramer framer;
    qint64 now = 0;
    long long sum = 0;
    int bad = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kMessages; ++i) {
        // One value a second, the way the controller sends them.
        const QByteArray wire = encodeTemperature(static_cast<qint16>(i % 201 - 100));
        framer.append(wire, now);
        now += 1000;
        if (!framer.complete(now))
            ++bad;
        const QString caption = QStringLiteral("         ") + QString::fromLatin1(framer.take());
        const auto value = parseTemperature(caption);
        if (value)
            sum += *value;
        else
            ++bad;
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("messages=%d\n", kMessages);
    std::printf("seconds=%.3f\n", seconds);
    std::printf("messages_per_s=%.0f\n", kMessages / seconds);
    std::printf("checksum=%lld bad=%d\n", sum, bad);
    return bad == 0 ? 0 : 1;
}
