#pragma once

#include <QIcon>

namespace orvelo {

// The programs' icon, from pixels drawn at build time (iconpixels.h): nothing is drawn at
// start-up, and a program that shows no other picture does not load the SVG library.
QIcon orveloIcon();

} // namespace orvelo
