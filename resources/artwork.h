#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace orvelo {

// The programs' icon, drawn from its SVG once per process.
QIcon orveloIcon();

// An SVG resource drawn at `size` (device-independent pixels) for a screen of `ratio`.
QPixmap svgPixmap(const QString &resource, QSize size, qreal ratio);

} // namespace orvelo
