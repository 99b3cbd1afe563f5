#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace orvelo {

// Time of day as the regional settings write hours, minutes and seconds, without the
// time-zone name that the long format carries.
QString longTimeText(const QTime &time);

// `format` without its time-zone specifier (a run of 't') and the brackets and blanks that
// frame it.
QString withoutZone(const QString &format);

// The regional short date.
QString shortDateText(const QDate &date);

} // namespace orvelo
