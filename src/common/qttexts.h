#pragma once

namespace orvelo {

// Qt's own texts in the windows (a message box's button, a text box's context menu, the file
// dialog) in Spanish, as all of ours are, whatever the machine's language; they stay in
// English where the Qt translations package is not installed. Call once the application exists.
void useSpanishQtTexts();

} // namespace orvelo
