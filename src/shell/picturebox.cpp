#include "picturebox.h"

#include <QEvent>
#include <QPainter>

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
            QPainter painter(widget);
            painter.setRenderHint(QPainter::Antialiasing);
            m_renderer.render(&painter, fitted(m_renderer.defaultSize(), widget->rect(),
                                               Qt::KeepAspectRatioByExpanding));
        }
        return false;
    }

private:
    QSvgRenderer m_renderer;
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
