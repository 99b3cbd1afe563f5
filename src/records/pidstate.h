#pragma once

#include <QString>

namespace orvelo {

// What the PID law (control/mode=pid) shows beside the band: its target, the band's middle,
// and the output's share of the current window, -100 (all cooling) to 100 (all heating) %.
struct PidState {
    double target = 0;
    double share = 0;

    bool operator==(const PidState &) const = default;
};

// "Control: PID, objetivo 25.0 °C, salida 30 %", for talvorctl and the control window.
QString pidStateText(const PidState &state);

} // namespace orvelo
