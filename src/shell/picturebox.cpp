#include "picturebox.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace orvelo {

namespace {

QRectF fitted(QSizeF picture, const QRectF &box, Qt::AspectRatioMode mode) {
    picture.scale(box.size(), mode);
    QRectF r(QPointF(), picture);
    r.moveCenter(box.center());
    return r;
}

class BackgroundPainter : public QObject {
public:
    BackgroundPainter(const QString &resource, QWidget *widget)
        : QObject(widget), m_renderer(resource) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && m_renderer.isValid()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Rendered once per size: the clock on top repaints its patch every second.
            const qreal ratio = widget->devicePixelRatioF();
            const QSize pixels = widget->size() * ratio;
            if (m_cache.size() != pixels) {
                m_cache = QPixmap(pixels);
                m_cache.setDevicePixelRatio(ratio);
                m_cache.fill(Qt::transparent);
                QPainter cache(&m_cache);
                cache.setRenderHint(QPainter::Antialiasing);
                m_renderer.render(&cache, fitted(m_renderer.defaultSize(), widget->rect(),
                                                 Qt::KeepAspectRatioByExpanding));
            }
            QPainter painter(widget);
            painter.drawPixmap(0, 0, m_cache);
        }
        return false;
    }

private:
    QSvgRenderer m_renderer;
    QPixmap m_cache;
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

void setBackgroundPicture(QWidget *widget, const QString &resource) {
    widget->installEventFilter(new BackgroundPainter(resource, widget));
}

} // namespace orvelo
