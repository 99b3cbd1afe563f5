#pragma once

#include "shell/frmprimero.h"

#include <QScrollBar>
#include <QTest>

// Brings the control window's set-point bars to the given positions without any push-back on
// the way: the bar moving away from the other goes first.
inline void placeBars(orvelo::frmPrimero &window, int maxPos, int minPos) {
    if (maxPos > window.hscMin->value()) {
        window.hscMax->setValue(maxPos);
        window.hscMin->setValue(minPos);
    } else {
        window.hscMin->setValue(minPos);
        window.hscMax->setValue(maxPos);
    }
    QCOMPARE(window.hscMax->value(), maxPos);
    QCOMPARE(window.hscMin->value(), minPos);
}
