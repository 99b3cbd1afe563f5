#include "statusline.h"

#include <QEvent>

namespace orvelo {

StatusLine::StatusLine(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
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

void StatusLine::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void StatusLine::fit() {
    // The label's own inner spacing: a framed label indents its text by half an "x".
    const int inset = indent() >= 0      ? indent()
                      : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                         : 0;
    const int room = contentsRect().width() - 2 * margin() - inset;
    const QString shown = fontMetrics().elidedText(m_status, Qt::ElideMiddle, room);
    setText(shown);
    setToolTip(shown == m_status ? QString() : m_status);
}

} // namespace orvelo
