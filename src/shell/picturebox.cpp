/*
 * Draws SVG resources with QSvgRenderer. PictureBox renders its picture on every paint, either
 * stretched over the widget or scaled with fitted so that its proportions are kept and it is
 * centred. setBackgroundPicture installs a BackgroundPainter event filter whose QObject parent is
 * the widget. The filter returns false, so the widget's own painting still follows its own. A
 * large repaint area is drawn straight from the SVG, clipped to that area. A small one is drawn
 * from a cached pixmap patch, which is reused while the area, the widget's size and the pixel
 * ratio stay unchanged.
 */
#include "shell/picturebox.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace orvelo {

namespace {

// Example: a 100x50 picture in a 200x200 box becomes 200x100 at y 50 with KeepAspectRatio. With
// KeepAspectRatioByExpanding it becomes 400x200 at x -100, so its sides are cropped.
QRectF fitted(QSizeF picture, const QRectF &box, Qt::AspectRatioMode mode) {
    picture.scale(box.size(), mode);
    QRectF r(QPointF(), picture);
    r.moveCenter(box.center());
    return r;
}

class BackgroundPainter : public QObject {
public:
    BackgroundPainter(const QString &resource, QWidget *widget, const QBrush &fallback)
        : QObject(widget), m_renderer(resource), m_fallback(fallback) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!m_renderer.isValid()) {
            QPainter(widget).fillRect(widget->rect(), m_fallback);
            return false;
        }
        const QRect area = static_cast<QPaintEvent *>(event)->rect();
        QPainter painter(widget);
        // The SVG is drawn directly when the area exceeds a sixteenth of the widget: a 640x420
        // widget gives 16800 pixels, so a 100x25 clock patch (2500) is taken from the cache.
        if (16 * area.width() * area.height() > widget->width() * widget->height()) {
            // Shown, exposed or resized: drawn from the picture itself.
            painter.setClipRect(area);
            draw(painter, widget->rect());
            return false;
        }
        // A small patch that repaints again and again (the clock, each second) is kept as
        // pixels: the whole picture kept so would cost a megabyte.
        const qreal ratio = widget->devicePixelRatioF();
        // Only one patch is kept; moving or resizing the area, resizing the widget, or changing
        // the ratio renders it again.
        if (area != m_patchArea || widget->size() != m_patchWidgetSize ||
            m_patch.devicePixelRatio() != ratio) {
            // The pixmap is sized in device pixels, and with its ratio set it is drawn at the
            // area's logical size.
            m_patch = QPixmap(area.size() * ratio);
            m_patch.setDevicePixelRatio(ratio);
            m_patch.fill(Qt::transparent);
            QPainter patch(&m_patch);
            // The translation makes the patch hold exactly the part of the full picture that lies
            // under the area.
            patch.translate(-area.topLeft());
            draw(patch, widget->rect());
            m_patchArea = area;
            m_patchWidgetSize = widget->size();
        }
        painter.drawPixmap(area.topLeft(), m_patch);
        return false;
    }

private:
    void draw(QPainter &painter, const QRect &box) {
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer.render(&painter,
                          fitted(m_renderer.defaultSize(), box, Qt::KeepAspectRatioByExpanding));
    }

    QSvgRenderer m_renderer;
    QBrush m_fallback;
    QPixmap m_patch;
    QRect m_patchArea;
    QSize m_patchWidgetSize;
};

} // namespace

PictureBox::PictureBox(const QString &resource, QWidget *parent, Fit fit)
    : QWidget(parent), m_renderer(resource), m_fit(fit) {}

void PictureBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_fit == Fit::Stretch)
        m_renderer.render(&painter, rect());
    else
        m_renderer.render(&painter, fitted(m_renderer.defaultSize(), rect(), Qt::KeepAspectRatio));
}

void setBackgroundPicture(QWidget *widget, const QString &resource, const QBrush &fallback) {
    widget->installEventFilter(new BackgroundPainter(resource, widget, fallback));
}

} // namespace orvelo
