#pragma once

#include <QPainter>
#include <QWidget>

namespace orvelo {

// The focus frame of the controls whose style draws none (a scroll bar, a chart, a picture or
// a label that acts as a button, a list whose current cell the style marks too faintly): a
// frame of the highlight colour along the control's edge.
inline void drawFocusFrame(QPainter &painter, const QWidget *control) {
    QPen pen(control->palette().color(QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(control->rect()).adjusted(1, 1, -1, -1));
}

// Shown as the style shows focus elsewhere: while the control has the focus, once the keyboard
// has moved it in the window (not for the focus a window hands on opening, nor for a click).
inline bool showsKeyboardFocus(const QWidget *control) {
    return control->hasFocus() && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// From a control's paintEvent, after its own drawing.
inline void drawKeyboardFocus(QWidget *control) {
    if (!showsKeyboardFocus(control))
        return;
    QPainter painter(control);
    drawFocusFrame(painter, control);
}

} // namespace orvelo
