#include "trend/tempcodec.h"

#include <algorithm>

namespace orvelo {

QByteArray encodeTemperature(qint16 value) {
    return QByteArray::number(value);
}

std::optional<qint16> parseTemperature(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // toShort stops at an embedded NUL ("17\0xyz" would read as 17): only a sign and digits
    // may stand between the blanks.
    const qsizetype digitsFrom =
        (trimmed.front() == QLatin1Char('+') || trimmed.front() == QLatin1Char('-')) ? 1 : 0;
    if (digitsFrom == trimmed.size() ||
        !std::all_of(trimmed.cbegin() + digitsFrom, trimmed.cend(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return std::nullopt;
    // toShort accepts a leading '+' and rejects overflow; it is locale-free.
    bool ok = false;
    const short value = trimmed.toShort(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<qint16>(value);
}

} // namespace orvelo
