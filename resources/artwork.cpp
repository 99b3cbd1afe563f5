#include "artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace orvelo {

// Drawn with QSvgRenderer rather than through QIcon's SVG engine: that engine is a plugin,
// and finding and loading it costs more at start-up than drawing the few pixmaps here.

namespace {

QPixmap draw(QSvgRenderer &renderer, QSize size, qreal ratio) {
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(), QSizeF(size)));
    return pixmap;
}

} // namespace

QPixmap svgPixmap(const QString &resource, QSize size, qreal ratio) {
    QSvgRenderer renderer(resource);
    return draw(renderer, size, ratio);
}

QIcon orveloIcon() {
    static const QIcon icon = [] {
        QSvgRenderer renderer(QStringLiteral(":/orvelo/icon.svg"));
        QIcon made;
        // The sizes window managers and task bars show; each window hands all of them to the
        // display at creation, so a larger one would cost start-up time for a rare use.
        for (int side : {16, 24, 32, 48, 64})
            made.addPixmap(draw(renderer, {side, side}, 1.0));
        return made;
    }();
    return icon;
}

} // namespace orvelo
