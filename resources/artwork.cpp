#include "resources/artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace orvelo {

// Drawn with QSvgRenderer rather than through QIcon's SVG engine: that engine is a plugin,
// and finding and loading it costs more at start-up than drawing the few pixmaps here.
QPixmap svgPixmap(const QString &resource, QSize size, qreal ratio) {
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(size)));
    return pixmap;
}

} // namespace orvelo
