#pragma once

#include <QFont>
#include <QString>

namespace orvelo {

// A font of `family` as the windows name it (Arial, MS Sans Serif, Lucida Console, ...): the
// family itself where it is installed, else its installed stand-ins. Missing families are
// left out of the request, as looking one up costs a fontconfig fallback search.
QFont designFont(const QString &family, qreal pointSize, bool bold = false);

// Starts reading the system's font configuration on a worker thread; call first thing in
// main(), before QApplication, which then finds it read instead of reading it itself.
void startFontConfigWarmUp();

} // namespace orvelo
