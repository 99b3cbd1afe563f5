#pragma once

#include <QPainter>
#include <QWidget>

namespace orvelo {

// The focus frame of the controls whose style draws none (a scroll bar, a picture or a label
// that acts as a button): a frame of the highlight colour along the control's edge, shown
// as the style shows focus elsewhere, once the keyboard has moved it in the window.
inline void drawKeyboardFocus(QWidget *control) {
    if (!control->hasFocus() || !control->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QPainter p(control);
    QPen pen(control->palette().color(QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(control->rect()).adjusted(1, 1, -1, -1));
}

} // namespace orvelo
