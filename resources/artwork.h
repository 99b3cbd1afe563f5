#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace orvelo {

// An SVG resource drawn at `size` (device-independent pixels) for a screen of `ratio`.
// In orvelo_pictures, with the SVG resources themselves.
QPixmap svgPixmap(const QString &resource, QSize size, qreal ratio);

} // namespace orvelo
