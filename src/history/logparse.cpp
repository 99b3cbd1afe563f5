#include "history/logparse.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace orvelo::history {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// `count` digits at `p` as a number, or -1.
int digits(const char *p, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!isDigit(p[i]))
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Each field reader starts at its field and returns where it stopped, for the caller to check
// that the field ends there (at its comma, or at the line's end); nullptr when the field
// cannot be what it reads. One pass over the line, which a month of logs makes millions of.

// A whole number that fits qint16 (kNoValue aside): -?D{1,5}; an empty field is kNoValue.
const char *wholeNumber(const char *p, const char *end, qint16 &out) {
    if (p == end || *p == ',') {
        out = kNoValue;
        return p;
    }
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int value = 0, count = 0;
    for (; p < end && isDigit(*p) && count <= 5; ++p, ++count) // one digit too many is enough
        value = value * 10 + (*p - '0');
    if (count == 0 || count > 5)
        return nullptr;
    value = negative ? -value : value;
    if (value <= kNoValue || value > std::numeric_limits<qint16>::max())
        return nullptr;
    out = static_cast<qint16>(value);
    return p;
}

// A decimal with a dot: -?D{1,6}(.D{1,9})?.
const char *decimal(const char *p, const char *end, float &out) {
    static constexpr double kTens[10] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    qint64 mantissa = 0;
    int whole = 0;
    for (; p < end && isDigit(*p) && whole <= 6; ++p, ++whole)
        mantissa = mantissa * 10 + (*p - '0');
    if (whole == 0 || whole > 6)
        return nullptr;
    int fraction = 0;
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p) && fraction <= 9; ++p, ++fraction)
            mantissa = mantissa * 10 + (*p - '0');
        if (fraction == 0 || fraction > 9)
            return nullptr;
    }
    const double value = static_cast<double>(mantissa) / kTens[fraction];
    out = static_cast<float>(negative ? -value : value);
    return p;
}

// Whether [p, end) starts with the word and a comma.
template <size_t N> bool startsWith(const char *p, const char *end, const char (&word)[N]) {
    if (end - p < static_cast<std::ptrdiff_t>(N))
        return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (p[i] != word[i])
            return false;
    return p[N - 1] == ',';
}

} // namespace

qint64 utcDayStart(int year, int month, int day) {
    // Days from civil date, counted in eras of 400 years.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return (era * 146097 + dayOfEra - 719468) * 86400;
}

ParsedLine parseLogLine(std::string_view text, DateMemo *memo) {
    ParsedLine parsed;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
        return parsed;
    }
    if (text.front() == 't' && text == "time_utc,temp_c,quality,min_c,max_c,output") {
        parsed.kind = LineKind::Header;
        return parsed;
    }
    const char *p = text.data();
    const char *const end = p + text.size();
    // YYYY-MM-DDTHH:MM:SSZ,
    if (text.size() < 21 || p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' ||
        p[16] != ':' || p[19] != 'Z' || p[20] != ',')
        return parsed;
    qint64 dayStart;
    if (memo && std::memcmp(memo->date, p, 10) == 0) {
        dayStart = memo->start;
    } else {
        const int year = digits(p, 4), month = digits(p + 5, 2), day = digits(p + 8, 2);
        if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
            return parsed;
        dayStart = utcDayStart(year, month, day);
        if (memo) {
            std::memcpy(memo->date, p, 10);
            memo->start = dayStart;
        }
    }
    const int hour = digits(p + 11, 2), minute = digits(p + 14, 2), second = digits(p + 17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return parsed;
    LogSample &s = parsed.sample;
    s.utcSecond = dayStart + hour * 3600 + minute * 60 + second;

    // The reading: a decimal, or nothing when the quality is fault.
    const char *field = p + 21;
    const bool noReading = field < end && *field == ',';
    if (!noReading) {
        field = decimal(field, end, s.reading);
        if (!field || field == end || *field != ',')
            return parsed;
    }
    ++field;
    LineKind kind;
    if (!noReading && startsWith(field, end, "good")) {
        kind = LineKind::Good;
        field += 5;
    } else if (noReading && startsWith(field, end, "fault")) {
        kind = LineKind::Fault;
        field += 6;
    } else {
        return parsed;
    }
    field = wholeNumber(field, end, s.minC);
    if (!field || field == end || *field != ',')
        return parsed;
    field = wholeNumber(field + 1, end, s.maxC);
    if (!field || field == end || *field != ',')
        return parsed;
    field = wholeNumber(field + 1, end, s.output);
    if (field != end)
        return parsed;
    parsed.kind = kind;
    return parsed;
}

} // namespace orvelo::history
