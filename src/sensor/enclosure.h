#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <optional>
#include <random>

namespace orvelo {

// A simulated enclosure: first order with dead time, heated or cooled by the output code.
//   dT/dt = (ambient + gain(code written θ ago) - T) / τ
// gain: +heatingC for code 2 (the heater), -coolingC for code 1 (the cooler), 0 otherwise. So
// heatingC is how far above ambient the heater alone would hold it, coolingC how far below the
// cooler alone would; 0 means the enclosure has none.
struct EnclosureParams {
    double ambientC = 20;
    double timeConstantS = 600; // τ
    double heatingC = 60;
    double coolingC = 40;
    double deadTimeS = 10;        // θ
    double noiseC = 0.05;         // readings scatter uniformly within ± this of the temperature
    std::optional<double> startC; // empty: ambientC
    quint64 seed = 1;             // of the noise: the same readings on every run

    bool operator==(const EnclosureParams &) const = default;
};

// The enclosure itself, with no clock: whoever drives it says how much time passes. Each step
// is the exact response over its length (piecewise constant input), so any step length gives
// the same temperatures; a bench can run days of it in a moment.
class EnclosureModel {
public:
    explicit EnclosureModel(const EnclosureParams &params);

    // dt seconds pass with `code` (an output code, not port B's byte) written at the start of
    // the step; the enclosure feels each code θ after it was written.
    void step(double dt, int code);
    // The temperature now, without noise.
    double temperature() const { return m_temperature; }
    // The temperature as a sensor reads it: with the seeded noise (each call draws anew).
    double reading();
    // Seconds stepped since the start.
    double time() const { return m_time; }
    // From now on (a door left open); the rest of the parameters stay.
    void setAmbient(double celsius) { m_params.ambientC = celsius; }
    const EnclosureParams &params() const { return m_params; }

private:
    struct Written {
        double at; // model time the code was written
        int code;
    };
    void settle(double seconds, int felt);

    EnclosureParams m_params;
    double m_temperature;
    double m_time = 0;
    int m_written = 0;           // the code written last
    int m_felt = 0;              // the code the enclosure feels now
    std::deque<Written> m_queue; // written, not felt yet (within θ)
    std::mt19937_64 m_noise;
};

// The model on a clock: it is stepped to the clock's time at each read and at each new code,
// so a code counts from the moment it was written. Without a clock of its own it runs in real
// time (monotonic); a bench gives it a virtual one. The control loop tells it every code it
// writes (ControlWiring::outputWritten) and reads it through a source (makeSource "enclosure").
class SimulatedEnclosure {
public:
    using Clock = std::function<double()>; // seconds, never going back
    explicit SimulatedEnclosure(const EnclosureParams &params, Clock clock = {});
    SimulatedEnclosure(const SimulatedEnclosure &) = delete;
    SimulatedEnclosure &operator=(const SimulatedEnclosure &) = delete;

    // The output code from now on.
    void setCode(int code);
    // The reading now.
    double read();
    const EnclosureParams &params() const { return m_params; }
    EnclosureModel &model() { return m_model; }

private:
    void catchUp();

    EnclosureParams m_params; // as made, whatever the model's ambient became since
    EnclosureModel m_model;
    Clock m_clock;
    QElapsedTimer m_elapsed; // the clock when none is given
    double m_at = 0;         // clock time the model stands at
    int m_code = 0;
};

} // namespace orvelo
