/*
 * Computes a position-form PID output clamped to ±100 % and turns it into time-proportioned heat
 * or cool codes, taking a new share at the start of each window.
 */
#include "station/pidlaw.h"

#include <algorithm>
#include <cmath>

namespace orvelo {

namespace {
constexpr double kFull = 100;
}

double PidLaw::update(double reading, double target, double elapsedSeconds) {
    const double error = target - reading;
    const double proportional = m_terms.kp * error;
    // The first step after a start or a pause has no interval: neither term moves.
    const bool interval = m_lastReading && elapsedSeconds > 0;
    double derivative = 0;
    if (interval && m_terms.tdSeconds > 0)
        derivative = -m_terms.kp * m_terms.tdSeconds * (reading - *m_lastReading) / elapsedSeconds;
    m_lastReading = reading;

    if (m_terms.tiSeconds > 0 && interval) {
        const double integral =
            m_integral + m_terms.kp * error * elapsedSeconds / m_terms.tiSeconds;
        const double unclamped = proportional + integral + derivative;
        // Held while saturated in the direction the error pushes.
        const bool windsUp = (unclamped > kFull && error > 0) || (unclamped < -kFull && error < 0);
        if (!windsUp)
            m_integral = std::clamp(integral, -kFull, kFull);
    } else if (m_terms.tiSeconds <= 0) {
        m_integral = 0;
    }
    m_output = std::clamp(proportional + m_integral + derivative, -kFull, kFull);
    return m_output;
}

int PidLaw::step(double reading, double target, double elapsedSeconds, double intoWindow) {
    update(reading, target, elapsedSeconds);
    // A new window starts on the first step, after a pause, when intoWindow falls back below the
    // last value, or at 0.
    if (!m_lastIntoWindow || intoWindow < *m_lastIntoWindow || intoWindow <= 0)
        m_share = m_output;
    m_lastIntoWindow = intoWindow;
    // A share of 30 % and a 10 s window give 3 s on: seconds 0 to 2 return a code, seconds 3 to 9
    // return 0.
    const double onSeconds = std::abs(m_share) / kFull * m_terms.cycleSeconds;
    if (intoWindow >= onSeconds)
        return 0;
    return m_share > 0 ? 2 : 1;
}

void PidLaw::pause() {
    m_lastReading.reset();
    m_lastIntoWindow.reset();
    m_share = 0;
}

int pidOutputCode(double reading, const Band &band, int lawCode) {
    // The hard limits are the bare set points on the unrounded reading, without outputCode's
    // two-degree offset.
    if (reading > band.max)
        return 1;
    if (reading < band.min)
        return 2;
    return lawCode;
}

} // namespace orvelo
