/*
 * Moves the fill position one slot per tick, wrapping after the 21st, and stores each good reading
 * there before handing it on.
 */
#include "trend/trendfeed.h"

namespace orvelo {

TrendPosition advanceTrend(TrendPosition position) {
    // Count 20 with step 1 gives 21; at 21, 21 + 1 > 21 restarts from 0, so the next tick fills
    // slot 1.
    if (position.count + position.step > kTrendSlots) {
        position.step = 1;
        position.count = 0;
    }
    position.count += position.step;
    return position;
}

void TrendFeed::reset() {
    TrendCount = 0;
    TrendStep = 1;
}

bool TrendFeed::tick() {
    Q_ASSERT(TrendStep >= 1); // set by reset(); ticks only come after it
    const std::optional<qint16> value = m_value();
    if (!value)
        return false;
    const TrendPosition next = advanceTrend({TrendCount, TrendStep});
    TrendCount = next.count;
    TrendStep = next.step;
    TrendValues[static_cast<std::size_t>(TrendCount - 1)] = static_cast<double>(*value);
    if (m_transmit)
        m_transmit(static_cast<qint16>(TrendValues[static_cast<std::size_t>(TrendCount - 1)]));
    return true;
}

} // namespace orvelo
