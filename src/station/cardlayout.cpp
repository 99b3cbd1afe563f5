/*
 * Reads a card base address from settings text and formats I/O addresses for messages.
 */
#include "station/cardlayout.h"

namespace orvelo {

std::optional<quint16> parseCardBase(const QString &text) {
    const QString t = text.trimmed();
    // A length of 3 to 6 leaves one to four digits after "0x", so value stays below 0x10000 and
    // cannot overflow before the range check.
    if (t.size() < 3 || t.size() > 6 || !t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    uint value = 0;
    for (const QChar c : QStringView(t).mid(2)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + uint(digit);
    }
    if (value > kMaxCardBase)
        return std::nullopt;
    return quint16(value);
}

QString hexAddress(int address) {
    // Widened to 64 bits before qAbs, so the most negative int is negated without overflowing int.
    const QString digits = QString::number(qAbs(qint64(address)), 16);
    return address < 0 ? QStringLiteral("-0x") + digits : QStringLiteral("0x") + digits;
}

} // namespace orvelo
