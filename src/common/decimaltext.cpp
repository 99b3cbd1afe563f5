/*
 * Turns doubles into text: a fixed four-decimal form trimmed of trailing zeros, and Qt's shortest
 * form that reads back.
 */
#include "common/decimaltext.h"

#include <QLocale>

namespace orvelo {

QByteArray decimalText(double value) {
    // QByteArray's conversion ignores the locale.
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // E.g. -0.00001 gives "-0.0000", which trims to "-0".
    if (text == "-0")
        text = "0";
    return text;
}

QString shortestText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace orvelo
