#include "station/controlloop.h"

#include "sensor/sensorreader.h"
#include "sensor/sensorsource.h"
#include "station/portdriver.h"
#include "station/rounding.h"
#include "station/setpoints.h"
#include "trend/seriallink.h"
#include "trend/tempcodec.h"

#include <QTimer>
#include <cmath>

namespace orvelo {

std::optional<int> positionForSetPoint(double celsius) {
    if (!std::isfinite(celsius) || celsius != std::floor(celsius))
        return std::nullopt;
    const double position = (celsius + 100) / 2;
    if (position != std::floor(position) || position < kScrollMin || position > kScrollMax)
        return std::nullopt;
    return static_cast<int>(position);
}

QString bandRefusal(double minCelsius, double maxCelsius) {
    const auto notOnScale = [](const QString &which, double value) {
        return QStringLiteral("el %1 (%2) no es un valor de la escala: grados enteros pares de "
                              "-100 a 100")
            .arg(which, shortestText(value));
    };
    if (!positionForSetPoint(minCelsius))
        return notOnScale(QStringLiteral("mínimo"), minCelsius);
    if (!positionForSetPoint(maxCelsius))
        return notOnScale(QStringLiteral("máximo"), maxCelsius);
    if (minCelsius >= maxCelsius)
        return QStringLiteral("el mínimo (%1) debe quedar por debajo del máximo (%2)")
            .arg(shortestText(minCelsius), shortestText(maxCelsius));
    return {};
}

ControlLoop::ControlLoop(const ControlWiring &wiring, SetPointPositions start, QObject *parent)
    : QObject(parent), m_wiring(wiring), m_positions(start),
      m_trend([this]() -> std::optional<qint16> {
          if (!m_reading)
              return std::nullopt;
          return PlotTemp;
      }) {
    Q_ASSERT(start.min < start.max);
    m_serial = new SerialLink(this);
    std::unique_ptr<SensorSource> source = m_wiring.makeSensor ? m_wiring.makeSensor() : nullptr;
    if (!source) {
        SourceOptions simulated;
        simulated.draw = nextDraw;
        source = makeSource(QString(), simulated);
    }
    m_sensor = new SensorReader(std::move(source), m_wiring.staleMs, this);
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
    // Without a reading nothing is driven.
    m_output = m_reading ? outputCodeWithHysteresis(CurrentTemp, maxSetPoint(), minSetPoint(),
                                                    m_output, m_wiring.hysteresis)
                         : 0;
    m_portB = portBByte(m_output, m_wiring.heartbeat, m_portB);
    Out32(cardAddress(CardRegister::PortB), m_portB);
}

CycleRecord ControlLoop::cycle() {
    ReadTemperature();
    CycleRecord record;
    record.timeUtc = QDateTime::currentDateTimeUtc();
    m_display = {};
    if (m_reading) {
        m_display = cycleDisplay(CurrentTemp, minSetPoint(), maxSetPoint());
        if (m_display.hot)
            ++m_hot;
        if (m_display.cold)
            ++m_cold;
        record.reading = m_reading;
        record.sample = CurrentTemp;
    }
    record.minSetPoint = minSetPoint();
    record.maxSetPoint = maxSetPoint();
    record.output = m_output;
    record.hot = m_hot;
    record.cold = m_cold;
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
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, [this] {
            cycle();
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
    s.min = minSetPoint();
    s.max = maxSetPoint();
    s.output = m_output;
    s.hot = m_hot;
    s.cold = m_cold;
    s.card = PortDriver::instance().statusText();
    s.sensor = m_sensor->statusText();
    s.serial = m_serial->statusText();
    return s;
}

void ControlLoop::mirror(const LoopStatus &status) {
    const std::optional<int> max = positionForSetPoint(status.max);
    const std::optional<int> min = positionForSetPoint(status.min);
    if (max && min && *min < *max)
        setPositions({*max, *min});
    m_output = status.output;
    m_hot = status.hot;
    m_cold = status.cold;
    m_display = {};
    if (status.reading && status.sample) {
        m_reading = status.reading;
        CurrentTemp = static_cast<qint16>(*status.sample);
        PlotTemp = CurrentTemp;
        m_display = cycleDisplay(CurrentTemp, minSetPoint(), maxSetPoint());
    } else {
        m_reading.reset();
    }
}

void ControlLoop::mirrorAway() {
    m_reading.reset();
    m_display = {};
}

int ControlLoop::maxSetPoint() const {
    return setPointFromPosition(m_positions.max);
}

int ControlLoop::minSetPoint() const {
    return setPointFromPosition(m_positions.min);
}

void ControlLoop::setPositions(SetPointPositions positions) {
    if (positions == m_positions)
        return;
    m_positions = positions;
    emit setPointsChanged(minSetPoint(), maxSetPoint());
}

SetPointMove ControlLoop::moveMax(int position) {
    if (position > m_positions.min) {
        setPositions({position, m_positions.min});
        return {true, position};
    }
    return {false, maxPushBackTarget(m_positions.min)};
}

SetPointMove ControlLoop::moveMin(int position) {
    if (position < m_positions.max) {
        setPositions({m_positions.max, position});
        return {true, position};
    }
    return {false, minPushBackTarget(static_cast<float>(m_positions.max))};
}

QString ControlLoop::applyBand(double minCelsius, double maxCelsius) {
    QString refusal = bandRefusal(minCelsius, maxCelsius);
    if (refusal.isEmpty())
        setPositions({*positionForSetPoint(maxCelsius), *positionForSetPoint(minCelsius)});
    return refusal;
}

} // namespace orvelo
