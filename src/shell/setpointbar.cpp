#include "shell/setpointbar.h"

#include "shell/focusframe.h"
#include "shell/setpointscale.h"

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

void SetPointBar::paintEvent(QPaintEvent *event) {
    QScrollBar::paintEvent(event);
    drawKeyboardFocus(this);
}

} // namespace orvelo
