#pragma once

#include <QFont>
#include <QString>

namespace orvelo {

// A font of `family` as the windows name it (Arial, MS Sans Serif, Lucida Console, ...): the
// family itself where it is installed, else its installed stand-ins. Missing families are
// left out of the request, as looking one up costs a fontconfig fallback search.
QFont designFont(const QString &family, qreal pointSize, bool bold = false);

// Makes the design font of the windows' texts, MS Sans Serif (or its stand-in), the
// application's font at the platform's size. Besides, the platform's generic "Sans Serif"
// is no installed family, and resolving it costs a fontconfig fallback search at start-up.
void useDesignApplicationFont();

} // namespace orvelo
