#pragma once

#include "records/band.h"
#include "records/cyclerecord.h"
#include "records/loopstatus.h"
#include "station/controlcycle.h"
#include "station/pidlaw.h"
#include "trend/trendfeed.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace orvelo {

class SensorReader;
class SensorSource;
class SerialLink;

// What the control loop works with: the devices and options its program read from the
// settings.
struct ControlWiring {
    QString serialDevice; // the telemetry line, serial port 1
    // Makes the temperature source; empty: the simulated draw.
    std::function<std::unique_ptr<SensorSource>()> makeSensor;
    qint64 staleMs = 5000;  // a reading older than this is no reading
    double hysteresis = 0;  // °C an output code holds past its edge
    bool heartbeat = false; // bit 7 of port B toggles at every write
    // Told every code DriveOutput writes (the heartbeat bit apart), whether or not the card took
    // it: the simulated enclosure follows the loop's outputs. Empty: nobody.
    std::function<void(int code)> outputWritten;
    // control/mode=pid: the PID law's terms; empty: the band law (hysteresis is the band
    // law's alone).
    std::optional<PidTerms> pid;
    // A control setting that is not allowed, named: port B gets 0 until it is mended.
    QString lawProblem;
    // The window shows talvord's loop instead of running its own: it opens no device and
    // writes nothing to the card (control/service).
    bool attached = false;
};

// A limit of the band moved to a value (°C): taken, or refused with the value it is pushed
// back to (the move that lands there is taken).
struct SetPointMove {
    bool accepted = false;
    int celsius = 0;
};

// The control cycle without a window: set points, the sample, the output code written to the
// card, the counters, the trend slots and their transmission, one cycle record per cycle.
// A window shows it and drives it with its own timers (the cycle and the chart's tick); run()
// drives it without one. Single-threaded, on the event loop.
class ControlLoop : public QObject {
    Q_OBJECT
public:
    explicit ControlLoop(const ControlWiring &wiring, Band start = {}, QObject *parent = nullptr);
    ~ControlLoop() override;

    // The start, in this order: the telemetry line, the card's control word, a first sample
    // (shown and written, neither coloured nor counted). A window puts its own steps between.
    void openSerial();
    void initCard();
    void ReadTemperature(); // sample and DriveOutput
    void DriveOutput();     // port B: the code (0 without a reading) and the heartbeat bit
    // One timed cycle: sample, output, display rule and counters; raises cycleDone.
    CycleRecord cycle();
    // One trend tick: the sample into the next slot and onto the line; false without a reading.
    bool trendTick();
    // Starts and then runs by itself: a precise one-second timer, each tick a cycle and then
    // a trend tick.
    void run();

    // The set points. moveMax and moveMin are the scroll bars' rules; applyBand takes a whole
    // band at once or changes nothing and says why (Band::refusal).
    Band band() const { return m_band; }
    SetPointMove moveMax(int celsius);
    SetPointMove moveMin(int celsius);
    QString applyBand(Band band);

    // The state for a client; the log and broker lines are the caller's.
    LoopStatus status() const;
    // A window showing another process's loop: its state becomes this loop's (the band, the
    // reading, the counters and what the last cycle showed); nothing is read or written here.
    // Away: no reading until the next status.
    void mirror(const LoopStatus &status);
    void mirrorAway();

    std::optional<double> reading() const { return m_reading; }
    int output() const { return m_output; }
    quint8 portB() const { return m_portB; }
    // The PID law's target and share (the mirrored loop's too); empty in band mode.
    std::optional<PidState> pidState() const;
    // A control setting that is not allowed, named; empty when the law runs.
    QString lawProblem() const { return m_wiring.lawProblem; }
    qint64 hot() const { return m_hot; }
    qint64 cold() const { return m_cold; }
    // What the last timed cycle showed: the colour rule and the counters it advanced.
    CycleDisplay lastDisplay() const { return m_display; }
    SensorReader *sensor() const { return m_sensor; }
    SerialLink *serialLink() const { return m_serial; }
    TrendFeed &trendFeed() { return m_trend; }

    qint16 CurrentTemp = 0;
    qint16 PlotTemp = 0; // what the trend charts and sends

signals:
    void cycleDone(const orvelo::CycleRecord &record);
    void setPointsChanged(orvelo::Band band);

private:
    void setBand(Band band);

    ControlWiring m_wiring;
    Band m_band;
    SensorReader *m_sensor;
    SerialLink *m_serial;
    TrendFeed m_trend;
    QTimer *m_timer = nullptr;

    int m_output = 0;   // the code DriveOutput wrote last
    quint8 m_portB = 0; // the byte it wrote (the code and the heartbeat bit)
    // The reading of the last sample, in °C; empty when the sample had none (the sensor-fault
    // state): then nothing is charted, sent or counted and port B gets 0.
    std::optional<double> m_reading;
    CycleDisplay m_display;
    std::optional<PidLaw> m_pid;
    int m_windowSecond = 0; // the next step's second within the PID's window
    std::optional<PidState> m_mirroredPid;
    qint64 m_hot = 0; // 64-bit: no realistic run overflows them
    qint64 m_cold = 0;
};

} // namespace orvelo
