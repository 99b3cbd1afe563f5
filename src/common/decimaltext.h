#pragma once

#include <QByteArray>
#include <QString>

namespace orvelo {

// A temperature for files and messages: a dot whatever the locale, at most four decimals
// (finer than any source resolves: 1/16 °C, millidegrees), no trailing zeros: 27, 23.4375,
// -0.5, 25.048.
QByteArray decimalText(double value);

// The shortest text that reads back as value, for messages: "120", "20", "0.5", "1e+300".
QString shortestText(double value);

} // namespace orvelo
