#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvelo {

// The wire form of a temperature: plain decimal ASCII, no blank, no terminator.
QByteArray encodeTemperature(qint16 value);

// Optionally signed decimal integer with blanks around it, within the 16-bit range.
// Anything else (empty, fractions, other notations, out of range) gives no value.
std::optional<qint16> parseTemperature(const QString &text);

} // namespace orvelo
