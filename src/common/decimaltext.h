#pragma once

#include <QByteArray>

namespace orvelo {

// A temperature for files and messages: a dot whatever the locale, at most four decimals
// (finer than any source resolves: 1/16 °C, millidegrees), no trailing zeros: 27, 23.4375,
// -0.5, 25.048.
QByteArray decimalText(double value);

} // namespace orvelo
