#include "common/statusline.h"

#include <QEvent>
#include <QResizeEvent>

namespace orvelo {

StatusLine::StatusLine(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Selectable from the first press on (mousePressEvent), not before: a selectable or
    // focusable label lays its text out as a rich text document, which cost a window's first
    // paint more than the text itself. It looks the same either way.
}

void StatusLine::setStatus(const QString &status) {
    // Most updates repeat the text: fitting it again would lay it out for nothing.
    if (status == m_status)
        return;
    m_status = status;
    fit();
}

void StatusLine::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    fit();
}

void StatusLine::showEvent(QShowEvent *event) {
    QLabel::showEvent(event);
    fit();
}

void StatusLine::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void StatusLine::mousePressEvent(QMouseEvent *event) {
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        // Now a selectable label, which a click gives the focus (for copying with Ctrl+C);
        // this first click came before the label could take it.
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFocus(Qt::MouseFocusReason);
    }
    QLabel::mousePressEvent(event);
}

void StatusLine::fit() {
    // Until shown, the line has no width of its own yet (a window sets the status before its
    // layout has run): the text is cut once shown, not measured for a width it never has.
    if (!isVisible()) {
        setText(m_status);
        setToolTip(QString());
        return;
    }
    // The label's own inner spacing: a framed label indents its text by half an "x".
    const int inset = indent() >= 0      ? indent()
                      : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                         : 0;
    const int room = contentsRect().width() - 2 * margin() - inset;
    const QString shown = fontMetrics().elidedText(m_status, Qt::ElideMiddle, room);
    setText(shown);
    setToolTip(shown == m_status ? QString() : m_status);
}

StatusLineBox::StatusLineBox(StatusLine *line, QWidget *parent)
    : QWidget(parent), m_line(line), m_height(line->sizeHint().height()) {
    setSizePolicy(line->sizePolicy());
    line->setParent(this);
    line->show(); // a widget given a new parent is hidden until shown
}

QSize StatusLineBox::sizeHint() const {
    const QSize hint = m_line->sizeHint();
    m_height = hint.height();
    return hint;
}

QSize StatusLineBox::minimumSizeHint() const {
    return m_line->minimumSizeHint();
}

bool StatusLineBox::event(QEvent *event) {
    // The line's geometry may have changed: its parent has no layout, so the request comes here.
    if (event->type() == QEvent::LayoutRequest) {
        const int height = m_line->sizeHint().height();
        if (height != m_height) {
            m_height = height;
            updateGeometry();
        }
    }
    return QWidget::event(event);
}

void StatusLineBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_line->setGeometry(rect());
}

} // namespace orvelo
