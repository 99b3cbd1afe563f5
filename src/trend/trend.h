#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <optional>

namespace orvelo {

class CurveData;
class TrendChart;

inline constexpr int kTrendSlots = 21;

// Fill position and step of the trend buffer.
struct TrendPosition {
    qint32 count = 0; // the slot filled last, 1..21; 0 before the first tick
    qint16 step = 1;

    friend bool operator==(const TrendPosition &, const TrendPosition &) = default;
};

// One tick's advance: wraps to the first slot after the 21st. The wrap test runs before
// the advance, so the result always lies within 1..21.
TrendPosition advanceTrend(TrendPosition position);

// The 21-slot trend of one charting window: given the window's chart and its current
// value, each chart tick stores the value, hands the buffer to the chart and, when a
// transmit step is set, sends the value on. A tick without a value (no good reading) does
// nothing at all: no slot, no curve, nothing sent.
class Trend : public QObject {
    Q_OBJECT
public:
    using ValueSource = std::function<std::optional<qint16>()>;
    using TransmitStep = std::function<void(qint16)>;

    Trend(TrendChart *chart, ValueSource currentValue, QObject *parent = nullptr);

    void setTransmit(TransmitStep transmit) { m_transmit = std::move(transmit); }

    // The chart part of the window's load: axes, fill position, then the chart's timer.
    void setUp();
    // The tick handler's body.
    void tick();

    std::array<double, kTrendSlots> TrendValues{};
    qint32 TrendCount = 0;
    qint16 TrendStep = 0;
    CurveData *TrendCurve = nullptr;

private:
    TrendChart *m_chart;
    ValueSource m_value;
    TransmitStep m_transmit;
};

} // namespace orvelo
