/*
 * Runs the station's control cycle. Each sensor sample sets m_reading and CurrentTemp; DriveOutput
 * turns them into port B's byte by the PID law or the band law and writes it through the port
 * driver. cycle() then applies the display rule, advances the hot and cold counters and emits the
 * record. The trend feed reads PlotTemp only while a reading exists and sends each value over the
 * serial link. In a window attached to another process, mirror() copies that loop's status in, and
 * nothing is sampled or written.
 */
#include "station/controlloop.h"

#include "common/rounding.h"
#include "sensor/sensorreader.h"
#include "sensor/sensorsource.h"
#include "station/portdriver.h"
#include "trend/seriallink.h"
#include "trend/tempcodec.h"

#include <QTimer>
#include <cmath>

namespace orvelo {

ControlLoop::ControlLoop(const ControlWiring &wiring, Band start, QObject *parent)
    : QObject(parent), m_wiring(wiring), m_band(start), m_trend([this]() -> std::optional<qint16> {
          if (!m_reading)
              return std::nullopt;
          return PlotTemp;
      }) {
    // A start band for which Band::refusal names a reason is a caller error; only debug builds
    // check it.
    Q_ASSERT(Band::refusal(start.min, start.max).isEmpty());
    m_serial = new SerialLink(this);
    // A missing factory, or one that returns null, falls back to makeSource with an empty name,
    // drawing from the shared nextDraw.
    std::unique_ptr<SensorSource> source = m_wiring.makeSensor ? m_wiring.makeSensor() : nullptr;
    if (!source) {
        SourceOptions simulated;
        simulated.draw = nextDraw;
        source = makeSource(QString(), simulated);
    }
    m_sensor = new SensorReader(std::move(source), m_wiring.staleMs, this);
    if (m_wiring.pid)
        m_pid.emplace(*m_wiring.pid);
    m_trend.reset();
    m_trend.setTransmit([this](qint16 value) { m_serial->Output(encodeTemperature(value)); });
}

ControlLoop::~ControlLoop() = default;

void ControlLoop::openSerial() {
    // A missing port is reported and retried; the control goes on without it.
    setUpTelemetryPort(*m_serial, m_wiring.serialDevice);
}

void ControlLoop::initCard() {
    Out32(cardAddress(CardRegister::Control), kControlWord);
}

void ControlLoop::ReadTemperature() {
    const SensorSample sample = m_sensor->sample();
    if (sample.good()) {
        m_reading = sample.celsius;
        CurrentTemp = static_cast<qint16>(roundHalfEven(sample.celsius));
        PlotTemp = CurrentTemp;
    } else {
        m_reading.reset();
    }
    DriveOutput();
}

void ControlLoop::DriveOutput() {
    // Without a reading, or with a control setting that is not allowed, nothing is driven.
    if (!m_reading || !m_wiring.lawProblem.isEmpty()) {
        // Zeroing m_output also clears the band law's hysteresis memory, since it is passed back
        // as previousCode, so the next reading decides afresh.
        m_output = 0;
        if (m_pid) {
            m_pid->pause();
            // Back to second 0, so the PID's next step after the pause takes a new share.
            m_windowSecond = 0;
        }
    } else if (m_pid) {
        // One step a cycle, a second apart.
        const int code = m_pid->step(*m_reading, m_band.middle(), 1, m_windowSecond);
        // With cycleSeconds 10 the window second runs 0, 1, … 9 and then 0 again, where PidLaw
        // starts a new window.
        m_windowSecond = (m_windowSecond + 1) % qRound(m_wiring.pid->cycleSeconds);
        m_output = pidOutputCode(*m_reading, m_band, code);
    } else {
        // The band law works on the rounded sample, the PID above on the unrounded reading.
        m_output = outputCodeWithHysteresis(CurrentTemp, m_band, m_output, m_wiring.hysteresis);
    }
    // m_portB is the last byte written, so the heartbeat bit flips on every call, including calls
    // that write code 0.
    m_portB = portBByte(m_output, m_wiring.heartbeat, m_portB);
    Out32(cardAddress(CardRegister::PortB), m_portB);
    // Called after the write however it went, since Out32 reports nothing back.
    if (m_wiring.outputWritten)
        m_wiring.outputWritten(m_output);
}

CycleRecord ControlLoop::cycle() {
    ReadTemperature();
    CycleRecord record;
    record.timeUtc = QDateTime::currentDateTimeUtc();
    // Cleared first, so a cycle without a reading shows no colour and counts nothing.
    m_display = {};
    if (m_reading) {
        m_display = cycleDisplay(CurrentTemp, m_band);
        if (m_display.hot)
            ++m_hot;
        if (m_display.cold)
            ++m_cold;
        record.reading = m_reading;
        record.sample = CurrentTemp;
    }
    record.band = m_band;
    record.output = m_output;
    record.hot = m_hot;
    record.cold = m_cold;
    record.pid = pidState();
    emit cycleDone(record);
    return record;
}

bool ControlLoop::trendTick() {
    return m_trend.tick();
}

void ControlLoop::run() {
    openSerial();
    initCard();
    ReadTemperature();
    // The timer is created once; a second run() repeats the start steps and restarts the same
    // timer.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] {
            cycle();
            // After cycle(), so the trend slot gets this second's sample.
            trendTick();
        });
    }
    m_timer->start();
}

LoopStatus ControlLoop::status() const {
    LoopStatus s;
    s.reading = m_reading;
    if (m_reading)
        s.sample = CurrentTemp;
    s.band = m_band;
    s.output = m_output;
    s.hot = m_hot;
    s.cold = m_cold;
    s.pid = pidState();
    s.card = PortDriver::instance().statusText();
    s.sensor = m_sensor->statusText();
    s.serial = m_serial->statusText();
    return s;
}

void ControlLoop::mirror(const LoopStatus &status) {
    // A band that Band::refusal rejects is ignored and the current band kept.
    if (Band::refusal(status.band.min, status.band.max).isEmpty())
        setBand(status.band);
    m_output = status.output;
    m_hot = status.hot;
    m_cold = status.cold;
    m_mirroredPid = status.pid;
    m_display = {};
    // Both the reading and the rounded sample are needed; otherwise this loop shows the
    // sensor-fault state.
    if (status.reading && status.sample) {
        m_reading = status.reading;
        CurrentTemp = static_cast<qint16>(*status.sample);
        PlotTemp = CurrentTemp;
        m_display = cycleDisplay(CurrentTemp, m_band);
    } else {
        m_reading.reset();
    }
}

std::optional<PidState> ControlLoop::pidState() const {
    // Without a local PID, whatever the last mirror() copied is returned: empty in band mode or
    // when nothing was mirrored.
    if (!m_pid)
        return m_mirroredPid;
    return PidState{m_band.middle(), m_pid->share()};
}

void ControlLoop::mirrorAway() {
    m_reading.reset();
    m_display = {};
}

void ControlLoop::setBand(Band band) {
    // An unchanged band raises no setPointsChanged.
    if (band == m_band)
        return;
    m_band = band;
    emit setPointsChanged(m_band);
}

SetPointMove ControlLoop::moveMax(int celsius) {
    if (celsius > m_band.min) {
        setBand({m_band.min, celsius});
        return {true, celsius};
    }
    // Refused when the new maximum is not above the minimum; Band supplies the value it is pushed
    // back to.
    return {false, m_band.maxPushBack()};
}

SetPointMove ControlLoop::moveMin(int celsius) {
    // Refused when the new minimum is not below the maximum, mirroring moveMax.
    if (celsius < m_band.max) {
        setBand({celsius, m_band.max});
        return {true, celsius};
    }
    return {false, m_band.minPushBack()};
}

QString ControlLoop::applyBand(Band band) {
    QString refusal = Band::refusal(band.min, band.max);
    if (refusal.isEmpty())
        setBand(band);
    return refusal;
}

} // namespace orvelo
