#pragma once

#include <QString>

namespace orvelo {

// The language of every text the program shows, Qt's own included (a message box's buttons, a
// text box's context menu, the file dialog), as ui/language chooses it: Spanish, the source
// language, by default; English from the catalogue built into the program; or the desktop's
// language where it is one of the two, else Spanish. Call once the application object exists
// and the program's settings are chosen, before any window or text is made.
void useLanguage();

// The language in use after useLanguage(): "es" or "en".
QString languageInUse();

// The language a setting's value and the desktop's languages (most wanted first) give.
QString resolveLanguage(const QString &setting, const QStringList &desktopLanguages);

} // namespace orvelo
