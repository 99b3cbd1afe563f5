#include "trend.h"

#include "trendchart.h"

namespace orvelo {

TrendPosition advanceTrend(TrendPosition position) {
    if (position.count + position.step > kTrendSlots) {
        position.step = 1;
        position.count = 0;
    }
    position.count += position.step;
    return position;
}

Trend::Trend(TrendChart *chart, ValueSource currentValue, QObject *parent)
    : QObject(parent), m_chart(chart), m_value(std::move(currentValue)) {}

void Trend::setUp() {
    m_chart->setXMin(0);
    m_chart->setXMax(20);
    m_chart->setYMin(-100);
    m_chart->setYMax(100);
    TrendCount = 0;
    TrendStep = 1;
    m_chart->setTimerInterval(1000);
    m_chart->setTimerEnabled(true);
}

void Trend::tick() {
    Q_ASSERT(TrendStep >= 1); // set by setUp(); the chart's timer only runs after it
    const std::optional<qint16> value = m_value();
    if (!value)
        return;
    const TrendPosition next = advanceTrend({TrendCount, TrendStep});
    TrendCount = next.count;
    TrendStep = next.step;
    TrendValues[static_cast<std::size_t>(TrendCount - 1)] = static_cast<double>(*value);
    if (m_chart->curveCount() == 0)
        TrendCurve = m_chart->addCurve(QStringLiteral("Curve1"), 0.0, 1.0, TrendValues, TrendCount);
    else
        TrendCurve->setData(0.0, 1.0, TrendValues, TrendCount);
    if (m_transmit)
        m_transmit(static_cast<qint16>(TrendValues[static_cast<std::size_t>(TrendCount - 1)]));
}

} // namespace orvelo
