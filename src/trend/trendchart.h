#pragma once

#include <QChartView>
#include <QObject>
#include <QString>
#include <span>

class QLineSeries;
class QTimer;
class QValueAxis;

namespace orvelo {

// The data object of one curve: replacing its data redraws the curve.
class CurveData : public QObject {
    Q_OBJECT
public:
    CurveData(QLineSeries *series, QObject *parent);

    // Points at X = xOrigin + i * xStep for the first `count` values.
    void setData(double xOrigin, double xStep, std::span<const double> values, int count);
    QLineSeries *series() const { return m_series; }

private:
    QLineSeries *m_series;
};

// The trend chart component: axis limits, named curves from equally spaced values, and a
// timer of its own that raises Tick.
class TrendChart : public QChartView {
    Q_OBJECT
public:
    explicit TrendChart(QWidget *parent = nullptr);

    void setXMin(qint16 value);
    void setXMax(qint16 value);
    void setYMin(qint16 value);
    void setYMax(qint16 value);
    double xMin() const;
    double xMax() const;
    double yMin() const;
    double yMax() const;

    int curveCount() const;
    // Returns the data object of the new curve; the chart owns it.
    CurveData *addCurve(const QString &name, double xOrigin, double xStep,
                        std::span<const double> values, int count);

    void setTimerInterval(qint16 ms);
    void setTimerEnabled(bool enabled);
    int timerInterval() const { return m_interval; }
    bool timerEnabled() const { return m_enabled; }

    QValueAxis *xAxis() const { return m_x; }
    QValueAxis *yAxis() const { return m_y; }
    QValueAxis *y1Axis() const { return m_y1; }

signals:
    void Tick();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restartTimer();

    QValueAxis *m_x;
    QValueAxis *m_y;
    QValueAxis *m_y1;
    QTimer *m_timer;
    int m_interval = 0;
    bool m_enabled = false;
    qsizetype m_cachedItems = 0;
};

} // namespace orvelo
