/*
 * Steps a first-order enclosure with dead time and puts it on a clock. step queues only changed
 * codes, then settles in pieces: up to each instant a queued code starts being felt, then on to
 * the step's end. SimulatedEnclosure steps the model to the clock's time before each new code and
 * each read.
 */
#include "sensor/enclosure.h"

#include <cmath>

namespace orvelo {

EnclosureModel::EnclosureModel(const EnclosureParams &params)
    : m_params(params), m_temperature(params.startC.value_or(params.ambientC)),
      m_noise(params.seed) {}

void EnclosureModel::settle(double seconds, int felt) {
    if (seconds <= 0)
        return;
    const double gain = felt == 2 ? m_params.heatingC : felt == 1 ? -m_params.coolingC : 0.0;
    const double target = m_params.ambientC + gain;
    // Exact response to a constant input: with ambient 20, heater 60 and T at 20, after 600 s T is
    // 80 - 60·e⁻¹ ≈ 57.9.
    m_temperature = target + (m_temperature - target) * std::exp(-seconds / m_params.timeConstantS);
    m_time += seconds;
}

void EnclosureModel::step(double dt, int code) {
    if (code != m_written) {
        m_queue.push_back({m_time, code});
        m_written = code;
    }
    const double end = m_time + std::max(dt, 0.0);
    // Within the step, the input changes where a code written earlier reaches the enclosure.
    while (!m_queue.empty() && m_queue.front().at + m_params.deadTimeS <= end) {
        settle(m_queue.front().at + m_params.deadTimeS - m_time, m_felt);
        m_felt = m_queue.front().code;
        m_queue.pop_front();
    }
    settle(end - m_time, m_felt);
    m_time = end; // exactly, whatever the sums of the pieces rounded to
}

double EnclosureModel::reading() {
    if (m_params.noiseC == 0)
        return m_temperature;
    // 53 random bits -> uniform on [0, 1), the same on every standard library.
    const double u = static_cast<double>(m_noise() >> 11) * 0x1.0p-53;
    // 2u - 1 lies in [-1, 1), so a reading stays within ±noiseC of the temperature.
    return m_temperature + m_params.noiseC * (2 * u - 1);
}

SimulatedEnclosure::SimulatedEnclosure(const EnclosureParams &params, Clock clock)
    : m_params(params), m_model(params), m_clock(std::move(clock)) {
    if (!m_clock) {
        m_elapsed.start();
        // The clock captures this, and copying is deleted, so it never points at another object.
        m_clock = [this] { return static_cast<double>(m_elapsed.nsecsElapsed()) * 1e-9; };
    }
    m_at = m_clock();
}

void SimulatedEnclosure::catchUp() {
    const double now = m_clock();
    // A clock that has not moved steps nothing.
    if (now > m_at) {
        m_model.step(now - m_at, m_code);
        m_at = now;
    }
}

void SimulatedEnclosure::setCode(int code) {
    catchUp();
    m_code = code;
}

double SimulatedEnclosure::read() {
    catchUp();
    return m_model.reading();
}

} // namespace orvelo
