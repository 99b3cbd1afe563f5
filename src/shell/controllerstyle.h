#pragma once

class QStyle;

namespace orvelo {

// The platform's widget style, except where its stock drawing reads a bitmap file by name:
// reading one makes Qt load and query every image format plugin installed, a quarter of a
// megabyte of the controller's memory. The menu bar's overflow button gets an icon of our own
// artwork; Fusion's group box frame is drawn from the same bitmap, decoded at build time.
// Passwords show as asterisks: so set in the style, no widget needs a style sheet, whose
// engine would cost memory.
QStyle *makeControllerStyle();

// Makes it the application's style: once, after the QApplication exists, before any window.
void useControllerStyle();

} // namespace orvelo
