/*
 * Counts each beep before sounding it; beepCount() returns the running total.
 */
#include "shell/beep.h"

#include <QApplication>

namespace orvelo {

namespace {
int g_beeps = 0;
}

void systemBeep() {
    ++g_beeps;
    QApplication::beep();
}

int beepCount() {
    return g_beeps;
}

} // namespace orvelo
