#pragma once

#include "records/band.h"

#include <optional>

namespace orvelo {

// The terms of the PID law (control/mode=pid): kp in % of output per °C of error, ti and td
// in seconds (0: no integral, no derivative), the time-proportioning window in seconds.
// The settings' table holds their defaults.
struct PidTerms {
    double kp = 0;
    double tiSeconds = 0;
    double tdSeconds = 0;
    double cycleSeconds = 0;
};

// PID on a switched output, with no clock of its own: each step is given the reading, the
// target and the seconds since the last step, and the time within the time-proportioning
// window, so that a virtual clock drives the same code as the real one.
//
// Output -100 … +100 %: positive heats, negative cools. Position form; the integral is kept
// in % of output, so a band move or new terms never make it jump; the derivative acts on the
// reading alone, so a band move gives no kick; integration is held while the output is
// saturated and the error would push it further (anti-windup).
class PidLaw {
public:
    explicit PidLaw(PidTerms terms) : m_terms(terms) {}

    // One step: the PID output from this reading (the first step, and the first after a
    // pause, has no interval: it neither integrates nor differentiates), then the output code for
    // this moment of the window: 2 (heat) for the first share·cycle seconds of a window with a
    // positive share, 1 (cool) for a negative share, 0 for the rest. The share is taken from the
    // output at the start of each window (intoWindow 0, or less than at the step before).
    int step(double reading, double target, double elapsedSeconds, double intoWindow);
    // The PID output alone (the step's first half); the window is left as it is.
    double update(double reading, double target, double elapsedSeconds);

    // No reading: the derivative starts afresh at the next one and a new window begins;
    // the integral is kept.
    void pause();

    double output() const { return m_output; } // the last step's, -100 … 100
    double share() const { return m_share; }   // the window's, -100 … 100
    double integral() const { return m_integral; }
    const PidTerms &terms() const { return m_terms; }

private:
    PidTerms m_terms;
    double m_integral = 0;
    double m_output = 0;
    double m_share = 0;
    std::optional<double> m_lastReading;
    std::optional<double> m_lastIntoWindow;
};

// The code of a PID cycle within the band's hard limits: above the maximum 1, below the
// minimum 2, whatever the law says; within the band, the law's code.
int pidOutputCode(double reading, const Band &band, int lawCode);

} // namespace orvelo
