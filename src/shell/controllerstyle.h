#pragma once

class QStyle;

namespace orvelo {

// The platform's widget style with two changes. The menu bar's overflow button gets an icon of
// our own artwork: the stock one is read from a bitmap file by name, which makes Qt load and
// query every image format plugin installed in a window that shows no other bitmap.
// Passwords show as asterisks: so set in the style, no widget needs a style sheet, whose
// engine would cost memory.
QStyle *makeControllerStyle();

// Makes it the application's style: once, after the QApplication exists, before any window.
void useControllerStyle();

} // namespace orvelo
