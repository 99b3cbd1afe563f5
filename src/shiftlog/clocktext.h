#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace orvelo {

// Time of day as the regional settings write hours, minutes and seconds, without the
// time-zone name that the long format carries.
QString longTimeText(const QTime &time);

// The regional short date.
QString shortDateText(const QDate &date);

} // namespace orvelo
