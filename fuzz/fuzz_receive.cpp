// libFuzzer target for the monitor's receive path: arbitrary bytes arriving at arbitrary
// times go through the framer, and each message through the text-to-temperature conversion.
// The framer is checked against a plain model of itself, the conversion against a strict
// reading of "optionally signed decimal integer within 16 bits".

#include "fuzzcheck.h"
#include "trend/receiveframer.h"
#include "trend/tempcodec.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace orvelo;

namespace {

std::optional<qint16> strictValue(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    long value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 32767)
        return std::nullopt;
    return static_cast<qint16>(value);
}

void convert(const QByteArray &message) {
    // As the monitor shows a message: nine blanks, then the text.
    const QString caption = QString(9, QLatin1Char(' ')) + QString::fromLatin1(message);
    const std::optional<qint16> value = parseTemperature(caption);
    if (value != strictValue(caption))
        std::fprintf(stderr, "caption \"%s\" gives %s\n", qPrintable(caption),
                     value ? qPrintable(QString::number(*value)) : "no value");
    check(value == strictValue(caption), "conversion accepts exactly a signed decimal integer");
    if (value) {
        const QByteArray wire = encodeTemperature(*value);
        check(parseTemperature(QString::fromLatin1(wire)) == value, "wire form round-trips");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the quiet time and the capacity, so that small capacities
    // and a zero quiet time are exercised too.
    static constexpr qsizetype kCapacities[] = {1, 2, 16, 100, ReceiveFramer::kCapacity};
    const qint64 quiet = data[0];
    const qsizetype capacity = kCapacities[data[1] % std::size(kCapacities)];
    ReceiveFramer framer(quiet, capacity);

    std::string model; // the pending bytes as they must be
    qint64 now = 0;
    qint64 firstAt = 0;
    qint64 lastAt = 0;
    // Quiet for the quiet time, or five quiet times since the message's first byte.
    const auto deadline = [&] {
        return std::min(lastAt + quiet, firstAt + ReceiveFramer::kLongestWaitInQuietTimes * quiet);
    };
    std::size_t i = 2;
    // Then chunks: a time step in milliseconds, a length, that many bytes.
    while (i + 1 < size) {
        now += data[i];
        const std::size_t len = std::min<std::size_t>(data[i + 1], size - i - 2);
        i += 2;

        // The event loop polls before the next bytes arrive.
        const bool due = !model.empty() && now >= deadline();
        check(framer.complete(now) == due, "a message completes after the quiet time");
        if (due) {
            const QByteArray message = framer.take();
            check(message == QByteArray::fromStdString(model), "a message is the newest bytes");
            convert(message);
            model.clear();
        }

        framer.append(QByteArrayView(data + i, static_cast<qsizetype>(len)), now);
        if (len > 0) {
            if (model.empty())
                firstAt = now;
            lastAt = now;
            model.append(reinterpret_cast<const char *>(data + i), len);
            if (static_cast<qsizetype>(model.size()) > capacity)
                model.erase(0, model.size() - static_cast<std::size_t>(capacity));
        }
        i += len;
        check(framer.pending() <= capacity, "pending never beyond capacity");
        check(framer.pending() == static_cast<qsizetype>(model.size()), "pending bytes counted");
        check(framer.deadline() == (model.empty() ? -1 : deadline()), "deadline");
    }

    if (!model.empty()) {
        const qint64 end = framer.deadline();
        check(quiet == 0 || !framer.complete(end - 1), "not complete before the deadline");
        check(framer.complete(end), "complete at the deadline");
        const QByteArray message = framer.take();
        check(message == QByteArray::fromStdString(model), "the last message is the newest bytes");
        convert(message);
    }
    check(framer.pending() == 0 && framer.deadline() == -1, "empty after take");
    return 0;
}
