#pragma once

#include <QtGlobal>

// Fusion's group box frame (a nine-patch bitmap), decoded from Qt's own PNG at build time by
// orvelo_pixelbake, so that the controller decodes no PNG at run time.
namespace orvelo::groupboxframe {

inline constexpr const char *kResource =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

extern const int kWidth;
extern const int kHeight;
// Premultiplied ARGB, one quint32 per pixel, row by row (the generated source defines them).
extern const quint32 kPixels[];

} // namespace orvelo::groupboxframe
