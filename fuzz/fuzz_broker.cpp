// libFuzzer target for what the programs take from a broker: any payload on the temperature
// and status topics, and as a set-point request. A message that is accepted must be one the
// monitor can show: a known quality, a finite value exactly when good; and whatever is written
// for a cycle reads back. A request is either read or refused with a reason, never both.

#include "fuzzcheck.h"
#include "mqtt/telemetryjson.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace orvelo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView payload(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto message = parseTemperatureJson(payload)) {
        check(size <= size_t(kMaxPayload), "an over-long payload was read");
        check(message->good == message->value.has_value(), "a value without good quality");
        if (message->value)
            check(std::isfinite(*message->value), "a value that is not finite");
        // What the controller would write for that reading reads back the same.
        if (message->value) {
            CycleRecord r;
            r.timeUtc = QDateTime::fromSecsSinceEpoch(1797148800, Qt::UTC);
            r.reading = *message->value;
            r.sample = 0;
            const auto again = parseTemperatureJson(temperatureJson(r));
            check(again && again->value &&
                      std::abs(*again->value - *message->value) <=
                          5e-5 + std::abs(*message->value) * 1e-15,
                  "a written reading does not read back");
        }
    }
    QString refusal;
    const auto band = parseSetPointsJson(payload, &refusal);
    check(band.has_value() == refusal.isEmpty(), "a request both read and refused, or neither");
    if (band)
        check(size <= size_t(kMaxPayload), "an over-long request was read");
    if (const auto online = parseOnline(payload))
        check(payload == (*online ? QByteArrayView("online") : QByteArrayView("offline")),
              "a status other than online or offline");
    return 0;
}
