// libFuzzer target for the daily log's line reader, which also reads folders copied from other
// controllers or on a share. Any bytes give a kind and never undefined behaviour; a line read
// as good or fault holds values the log can hold, and written again as the log writes it, reads
// back the same.

#include "datalog/logline.h"
#include "fuzzcheck.h"
#include "history/logparse.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>

using namespace orvelo;
using namespace orvelo::history;

namespace {

std::optional<int> field(qint16 value) {
    return value == kNoValue ? std::nullopt : std::optional<int>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    DateMemo memo;
    const ParsedLine plain = parseLogLine(text);
    const ParsedLine memoised = parseLogLine(text, &memo);
    check(plain.kind == memoised.kind && plain.sample.utcSecond == memoised.sample.utcSecond,
          "the date memo changes what a line says");
    if (plain.kind != LineKind::Good && plain.kind != LineKind::Fault)
        return 0;
    const LogSample &s = plain.sample;
    if (plain.kind == LineKind::Good)
        check(std::isfinite(s.reading) && std::abs(s.reading) <= 1e6f, "an impossible reading");
    // Written again (years from 1970, readings under 100000 °C, which keep six whole digits
    // after rounding to a float), the line reads back as it was.
    if (s.utcSecond < 0 || (plain.kind == LineKind::Good && std::abs(s.reading) >= 1e5f))
        return 0;
    LogRecord record;
    record.timeUtc = QDateTime::fromSecsSinceEpoch(s.utcSecond, Qt::UTC);
    if (plain.kind == LineKind::Good)
        record.reading = s.reading;
    record.minC = field(s.minC);
    record.maxC = field(s.maxC);
    record.output = field(s.output);
    const QByteArray line = logLine(record).chopped(1);
    const ParsedLine again = parseLogLine(std::string_view(line.constData(), size_t(line.size())));
    check(again.kind == plain.kind, "a written line is not read back");
    check(again.sample.utcSecond == s.utcSecond && again.sample.minC == s.minC &&
              again.sample.maxC == s.maxC && again.sample.output == s.output,
          "a written line reads back other values");
    if (plain.kind == LineKind::Good)
        check(std::abs(again.sample.reading - s.reading) <= 5e-5f + std::abs(s.reading) * 2.4e-7f,
              "a written reading reads back another");
    return 0;
}
