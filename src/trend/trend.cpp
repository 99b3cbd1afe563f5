/*
 * Ties a trend feed to its chart: one constructor owns a new feed, the other borrows one, and the
 * public references alias that feed's buffer, count and step. setUp must run before the first
 * tick, since the feed's reset sets the step its tick asserts on; each tick then draws slots
 * 1..TrendCount.
 */
#include "trend/trend.h"

#include "trend/trendchart.h"

namespace orvelo {

// m_own, m_feed and m_chart are declared before the references, so m_feed already points at the
// feed when they bind to it.
Trend::Trend(TrendChart *chart, ValueSource currentValue, QObject *parent)
    : QObject(parent), m_own(std::make_unique<TrendFeed>(std::move(currentValue))),
      m_feed(m_own.get()), m_chart(chart), TrendValues(m_feed->TrendValues),
      TrendCount(m_feed->TrendCount), TrendStep(m_feed->TrendStep) {}

Trend::Trend(TrendChart *chart, TrendFeed &feed, QObject *parent)
    : QObject(parent), m_feed(&feed), m_chart(chart), TrendValues(feed.TrendValues),
      TrendCount(feed.TrendCount), TrendStep(feed.TrendStep) {}

Trend::~Trend() = default;

void Trend::setUp() {
    m_chart->setXMin(0);
    m_chart->setXMax(20);
    m_chart->setYMin(-100);
    m_chart->setYMax(100);
    m_feed->reset();
    m_chart->setTimerInterval(1000);
    m_chart->setTimerEnabled(true);
}

void Trend::tick() {
    if (!m_feed->tick())
        return;
    if (m_chart->curveCount() == 0)
        TrendCurve = m_chart->addCurve(QStringLiteral("Curve1"), 0.0, 1.0, TrendValues, TrendCount);
    else
        TrendCurve->setData(0.0, 1.0, TrendValues, TrendCount);
}

} // namespace orvelo
