#include "shell/panelbox.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace orvelo {

namespace {

constexpr int kBorder = 1;
constexpr int kRadius = 3;
const QColor kBorderColour(0x5a, 0x5a, 0x5a);
const QPoint kCaptionOffset(8, 4);    // from the inner edge of the border
constexpr qreal kCaptionBandEm = 1.3; // the band above the contents, in line heights

// One side of the border: its straight part and its halves of the two corners beside it,
// each corner a quarter of a circle through the middle of the border's pixels.
void drawSide(QPainter &p, const QRectF &straight, const QRectF &cornerA, int startA, int spanA,
              const QRectF &cornerB, int startB, int spanB) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBorderColour);
    p.drawRect(straight);
    p.setPen(QPen(kBorderColour, kBorder, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(cornerA, startA * 16, spanA * 16);
    p.drawArc(cornerB, startB * 16, spanB * 16);
}

} // namespace

PanelBox::PanelBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {
    placeContents();
}

QRect PanelBox::captionRect() const {
    const QFontMetrics fm = fontMetrics();
    // As wide as the caption with a blank after it, the text centred in it.
    const int width = std::max(fm.horizontalAdvance(title()),
                               fm.size(Qt::TextShowMnemonic, title() + QLatin1Char(' ')).width());
    return {QPoint(kBorder, kBorder) + kCaptionOffset, QSize(width, fm.height())};
}

void PanelBox::placeContents() {
    const int band = qRound(kCaptionBandEm * fontMetrics().height());
    setContentsMargins(kBorder, kBorder + band, kBorder, kBorder);
}

QSize PanelBox::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const QSize caption(fontMetrics().horizontalAdvance(title() + QLatin1Char(' ')),
                        fontMetrics().height());
    return caption.grownBy(m).expandedTo(QWidget::minimumSizeHint());
}

void PanelBox::changeEvent(QEvent *event) {
    QGroupBox::changeEvent(event); // sets the platform style's margins again
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeContents();
}

void PanelBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal half = kBorder / 2.0;

    QPainterPath inside;
    inside.addRoundedRect(r.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
    p.fillPath(inside, palette().window());

    const qreal d = 2 * kRadius - kBorder; // a corner's circle, through the border's middle
    const QRectF topLeft(r.left() + half, r.top() + half, d, d);
    const QRectF topRight(r.right() - 2 * kRadius + half, r.top() + half, d, d);
    const QRectF bottomLeft(r.left() + half, r.bottom() - 2 * kRadius + half, d, d);
    const QRectF bottomRight(r.right() - 2 * kRadius + half, r.bottom() - 2 * kRadius + half, d, d);
    const qreal across = r.width() - 2 * kRadius;
    const qreal down = r.height() - 2 * kRadius;
    // Bottom, right, left, top: where corners overlap, the later side's pixels are on top.
    drawSide(p, {r.left() + kRadius, r.bottom() - kBorder, across, kBorder}, bottomLeft, -90, -45,
             bottomRight, -90, 45);
    drawSide(p, {r.right() - kBorder, r.top() + kRadius, kBorder, down}, topRight, 45, -45,
             bottomRight, 315, 45);
    drawSide(p, {r.left(), r.top() + kRadius, kBorder, down}, topLeft, 135, 45, bottomLeft, 180,
             45);
    drawSide(p, {r.left() + kRadius, r.top(), across, kBorder}, topLeft, 135, -45, topRight, 45,
             45);
    p.setRenderHint(QPainter::Antialiasing, false);

    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&p, captionRect(), flags, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace orvelo
