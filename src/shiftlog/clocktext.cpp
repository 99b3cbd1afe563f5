#include "clocktext.h"

#include <QLocale>
#include <QRegularExpression>

namespace orvelo {

QString longTimeText(const QTime &time) {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Drop the zone specifier with any brackets and blanks that frame it.
    static const QRegularExpression zone(QStringLiteral("\\s*[(\\[]?\\s*t+\\s*[)\\]]?"));
    format.remove(zone);
    return QLocale::system().toString(time, format.trimmed());
}

QString shortDateText(const QDate &date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace orvelo
