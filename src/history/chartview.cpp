/*
 * Shows the history chart and turns wheel, drag and key input into requested time ranges. The view
 * never changes its own range: it emits rangeRequested, and setRange is how a new range gets
 * shown. Painting and the pointer readout go through the history chart functions, given the store,
 * the range and the cursor column. A press starts a pan or a span drag, and moves update it.
 * Releasing a span drag emits the range it covers.
 */
#include "history/chartview.h"

#include "common/focusframe.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace orvelo::history {

ChartView::ChartView(const HistoryStore *store, QWidget *parent) : QWidget(parent), m_store(store) {
    setMouseTracking(true);
    setMinimumSize(480, 260);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Gráfico de temperaturas"));
}

QString ChartView::keysText(KeysLayout layout) {
    const QStringList keys{tr("+ o Ctrl++: acercar"), tr("- o Ctrl+-: alejar"),
                           tr("flechas izquierda y derecha: desplazar (con Mayús, un intervalo "
                              "entero)"),
                           tr("Inicio o Ctrl+0: el intervalo elegido"), tr("Fin: la hora actual")};
    const QString heading = tr("Teclado, con el foco en el gráfico:");
    return layout == KeysLayout::Lines
               ? heading + QLatin1Char('\n') + keys.join(QLatin1Char('\n'))
               : heading + QLatin1Char(' ') + keys.join(QStringLiteral("; ")) + QLatin1Char('.');
}

void ChartView::setRange(const TimeRange &range) {
    m_range = range;
    update();
    describe();
    // While the pointer is over the plot, its column now stands for another time, so the readout
    // is sent again.
    if (m_cursor >= 0)
        emit readout(orvelo::history::cursorText(*m_store, m_range, plot(), m_cursor));
}

void ChartView::describe() {
    const QString text =
        rangeText(*m_store, m_range) + QLatin1Char(' ') + keysText(KeysLayout::Sentence);
    // Each change is announced to a screen reader: only a new text is one.
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

void ChartView::keyPressEvent(QKeyEvent *event) {
    // Shift pans a whole range length; otherwise it pans a tenth, but at least 1, so a range
    // shorter than 10 still moves. For example, length 600 pans 60.
    const qint64 middle = m_range.from + m_range.length() / 2;
    const qint64 pan = event->modifiers().testFlag(Qt::ShiftModifier)
                           ? m_range.length()
                           : std::max<qint64>(m_range.length() / kPanDivisions, 1);
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // + without Shift on many layouts
        emit rangeRequested(zoomed(m_range, kZoomStep, middle));
        break;
    case Qt::Key_Minus:
        // 1 / kZoomStep is 1.25, which undoes one press of +.
        emit rangeRequested(zoomed(m_range, 1 / kZoomStep, middle));
        break;
    case Qt::Key_Left:
        emit rangeRequested({m_range.from - pan, m_range.to - pan});
        break;
    case Qt::Key_Right:
        emit rangeRequested({m_range.from + pan, m_range.to + pan});
        break;
    case Qt::Key_Home:
        emit chosenRangeRequested();
        break;
    case Qt::Key_0:
        if (!event->modifiers().testFlag(Qt::ControlModifier)) {
            QWidget::keyPressEvent(event);
            return;
        }
        emit chosenRangeRequested();
        break;
    case Qt::Key_End:
        emit presentRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

QRect ChartView::plot() const {
    return plotRect(rect(), font());
}

void ChartView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(font());
    paintChart(painter, rect(), *m_store, m_range, m_cursor);
    // The pending span is shaded and clamped to the plot, so a drag past the edge stops there.
    if (m_drag == Drag::Span) {
        const QRect p = plot();
        const int a = std::clamp(std::min(m_pressX, m_dragX), p.left(), p.right());
        const int b = std::clamp(std::max(m_pressX, m_dragX), p.left(), p.right());
        painter.fillRect(QRect(a, p.top(), b - a + 1, p.height()), QColor(31, 95, 191, 40));
    }
    // Along the edge, clear of the title and the scale.
    if (showsKeyboardFocus(this))
        drawFocusFrame(painter, this);
}

void ChartView::wheelEvent(QWheelEvent *event) {
    const QRect p = plot();
    // angleDelta counts 120 per notch, and a touchpad may send fractions of a notch; a purely
    // horizontal scroll gives 0 and is ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const qint64 at = timeAt(m_range, p, event->position().x() - p.left());
    // Each notch zooms by 0.8, the keys' step, about the time under the pointer; scrolling back
    // gives a negative exponent, so one notch back is 1.25.
    emit rangeRequested(zoomed(m_range, std::pow(0.8, notches), at));
    event->accept();
}

void ChartView::mousePressEvent(QMouseEvent *event) {
    const bool span =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ShiftModifier));
    if (!span && event->button() != Qt::LeftButton)
        return;
    m_drag = span ? Drag::Span : Drag::Pan;
    m_pressX = m_dragX = static_cast<int>(event->position().x());
    m_pressRange = m_range;
    if (m_drag == Drag::Pan)
        setCursor(Qt::ClosedHandCursor);
}

void ChartView::mouseMoveEvent(QMouseEvent *event) {
    const int x = static_cast<int>(event->position().x());
    if (m_drag == Drag::Pan) {
        // The shift is measured from the range at the press, not from the last move, so rounding
        // does not add up. Dragging right by a tenth of the plot width moves the range back by a
        // tenth of its length.
        const double perPixel =
            static_cast<double>(m_pressRange.length()) / std::max(plot().width(), 1);
        const auto shift = static_cast<qint64>(std::llround((x - m_pressX) * perPixel));
        emit rangeRequested({m_pressRange.from - shift, m_pressRange.to - shift});
    } else if (m_drag == Drag::Span) {
        m_dragX = x;
        update();
    }
    moveCursor(x);
}

void ChartView::mouseReleaseEvent(QMouseEvent *event) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    unsetCursor();
    // A pan has already emitted its ranges during the moves; only a span acts on release.
    if (drag != Drag::Span) {
        return;
    }
    update();
    const QRect p = plot();
    // Clamping to right()+1 lets a span dragged past the right edge reach the plot's end time.
    const int a = std::clamp(std::min(m_pressX, m_dragX), p.left(), p.right() + 1);
    const int b = std::clamp(std::max(m_pressX, m_dragX), p.left(), p.right() + 1);
    Q_UNUSED(event);
    // A span under 3 pixels counts as a click, not a selection.
    if (b - a < 3)
        return;
    TimeRange span{timeAt(m_range, p, a - p.left()), timeAt(m_range, p, b - p.left())};
    // A span shorter than kMinRange is widened about its middle by the factor that brings it to
    // kMinRange; the max with 1 keeps a zero length from dividing by zero.
    if (span.length() < kMinRange)
        span = zoomed(span, static_cast<double>(kMinRange) / std::max<qint64>(span.length(), 1),
                      span.from + span.length() / 2);
    emit rangeRequested(span);
}

void ChartView::leaveEvent(QEvent *) {
    m_cursor = -1;
    update();
    emit readout(QString());
}

void ChartView::moveCursor(int x) {
    const QRect p = plot();
    // -1 marks the pointer outside the plot; the repaint and readout happen only when the column
    // changes.
    const int cursor = x >= p.left() && x <= p.right() ? x - p.left() : -1;
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    update();
    emit readout(m_cursor >= 0 ? orvelo::history::cursorText(*m_store, m_range, p, m_cursor)
                               : QString());
}

} // namespace orvelo::history
