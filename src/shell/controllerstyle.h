#pragma once

namespace orvelo {

// The platform's widget style, except that the menu bar's overflow button gets an icon of our
// own artwork: the style's stock icon is a bitmap file, and reading it makes Qt load and query
// every image format plugin installed (a quarter of a megabyte of the controller's memory for
// a button that three menus never need).
// Call once, after the QApplication exists and before any window.
void useControllerStyle();

} // namespace orvelo
