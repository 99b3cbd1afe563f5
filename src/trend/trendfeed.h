#pragma once

#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

namespace orvelo {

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

// The 21 trend slots without a chart (the control loop keeps them where no window runs):
// each tick stores the current value in the next slot and, when a transmit step is set,
// sends it on. A tick without a value (no good reading) does nothing at all.
class TrendFeed {
public:
    using ValueSource = std::function<std::optional<qint16>()>;
    using TransmitStep = std::function<void(qint16)>;

    explicit TrendFeed(ValueSource currentValue) : m_value(std::move(currentValue)) {}

    void setTransmit(TransmitStep transmit) { m_transmit = std::move(transmit); }
    // Back to the first slot, as at a window's load.
    void reset();
    // True when the tick filled a slot.
    bool tick();

    std::array<double, kTrendSlots> TrendValues{};
    qint32 TrendCount = 0;
    qint16 TrendStep = 0;

private:
    ValueSource m_value;
    TransmitStep m_transmit;
};

} // namespace orvelo
