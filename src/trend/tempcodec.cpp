#include "tempcodec.h"

namespace orvelo {

QByteArray encodeTemperature(qint16 value) {
    return QByteArray::number(value);
}

std::optional<qint16> parseTemperature(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // toShort accepts a leading '+' and rejects fractions and overflow; it is locale-free.
    bool ok = false;
    const short value = trimmed.toShort(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<qint16>(value);
}

} // namespace orvelo
