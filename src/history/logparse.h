#pragma once

#include <QtGlobal>

#include <limits>
#include <string_view>

namespace orvelo::history {

// What one line of a daily data log holds. A line is read strictly as the log writes it
// (`logLine`): UTC time with Z to the second, the reading with a dot (empty when the quality
// is fault), good or fault, the two set points and the output code as whole numbers, each of
// those three empty when the writer did not know it (a monitor fed by a serial line). Anything
// else is unreadable and is counted, never guessed at.
enum class LineKind : quint8 { Good, Fault, Header, Blank, Unreadable };

// An empty set point or output field; the number itself is not one the log can hold.
inline constexpr qint16 kNoValue = std::numeric_limits<qint16>::min();

struct LogSample {
    qint64 utcSecond = 0; // seconds since 1970-01-01T00:00:00Z
    float reading = 0;    // °C, only for Good
    qint16 minC = 0;      // these three: kNoValue when the field is empty
    qint16 maxC = 0;
    qint16 output = 0;

    bool hasBand() const { return minC != kNoValue && maxC != kNoValue; }
};

struct ParsedLine {
    LineKind kind = LineKind::Unreadable;
    LogSample sample;
};

// The last date read and its 00:00:00Z: the lines of a day's file share their date, which is
// then checked and converted once.
struct DateMemo {
    char date[10] = {};
    qint64 start = 0;
};

// The log's longest line is 65 bytes (a fault-free reading of 6 + 9 digits, three 6-character
// numbers, a carriage return); a longer one is unreadable whatever follows, and is not kept.
inline constexpr size_t kLongestLogLine = 256;

// One line without its line end (a carriage return before it is allowed).
ParsedLine parseLogLine(std::string_view line, DateMemo *memo = nullptr);

// Seconds since the epoch of 00:00:00Z of a proleptic Gregorian date.
qint64 utcDayStart(int year, int month, int day);

} // namespace orvelo::history
