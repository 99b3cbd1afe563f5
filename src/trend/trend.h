#pragma once

#include "trend/trendfeed.h"

#include <QObject>
#include <memory>

namespace orvelo {

class CurveData;
class TrendChart;

// The trend of one charting window: its 21 slots (a feed of its own, or the control loop's)
// drawn on the window's chart. Each chart tick advances the feed, which stores the value
// and sends it on, and hands the buffer to the chart; a tick that fills no slot draws nothing.
class Trend : public QObject {
    Q_OBJECT

    std::unique_ptr<TrendFeed> m_own;
    TrendFeed *m_feed;
    TrendChart *m_chart;

public:
    using ValueSource = TrendFeed::ValueSource;
    using TransmitStep = TrendFeed::TransmitStep;

    // With slots of its own, fed from currentValue.
    Trend(TrendChart *chart, ValueSource currentValue, QObject *parent = nullptr);
    // Drawing a feed that someone else keeps; it must outlive this trend.
    Trend(TrendChart *chart, TrendFeed &feed, QObject *parent = nullptr);
    ~Trend() override;

    void setTransmit(TransmitStep transmit) { m_feed->setTransmit(std::move(transmit)); }

    // The chart part of the window's load: axes, fill position, then the chart's timer.
    void setUp();
    // The tick handler's body.
    void tick();

    std::array<double, kTrendSlots> &TrendValues;
    qint32 &TrendCount;
    qint16 &TrendStep;
    CurveData *TrendCurve = nullptr;
};

} // namespace orvelo
