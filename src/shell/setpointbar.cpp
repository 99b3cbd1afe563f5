#include "shell/setpointbar.h"

#include "common/focusframe.h"
#include "shell/setpointscale.h"

#include <QKeyEvent>
#include <cmath>

namespace orvelo {

SetPointBar::SetPointBar(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(kScrollMin, kScrollMax);
    setSingleStep(1);
    setPageStep(1);
    setValue(0);
    // The displays follow when the thumb is released, not while it is dragged.
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

int SetPointBar::celsius() const {
    return setPointFromPosition(value());
}

void SetPointBar::setCelsius(double celsius) {
    if (std::isnan(celsius))
        return;
    const double position = std::round((celsius - setPointFromPosition(0)) / 2.0);
    setValue(static_cast<int>(std::clamp(position, double(kScrollMin), double(kScrollMax))));
}

void SetPointBar::keyPressEvent(QKeyEvent *event) {
    // A scroll bar's controls are inverted for the wheel, and Qt turns its arrow keys round
    // with them: here the left arrow goes towards the left end, as the left arrow button does.
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const bool towardsMinimum = (key == Qt::Key_Left) != isRightToLeft();
        triggerAction(towardsMinimum ? SliderSingleStepSub : SliderSingleStepAdd);
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void SetPointBar::paintEvent(QPaintEvent *event) {
    QScrollBar::paintEvent(event);
    drawKeyboardFocus(this);
}

} // namespace orvelo
