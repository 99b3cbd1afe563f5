#pragma once

#include <QString>
#include <optional>

namespace orvelo {

// The outcome of one read of a temperature source: degrees Celsius, or why there is none.
struct ReadResult {
    std::optional<double> celsius;
    QString reason; // empty when celsius is set

    static ReadResult ok(double value) { return {value, {}}; }
    static ReadResult fault(QString why) { return {std::nullopt, std::move(why)}; }
    bool good() const { return celsius.has_value(); }
};

// A value that is a temperature at all: finite, not below absolute zero, and small enough
// that its whole degrees fit the 16-bit sample. Anything else is a fault.
ReadResult checkedReading(double celsius);

} // namespace orvelo
