#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <span>

class QTimer;

namespace orvelo {

class TrendChart;

// The data object of one curve: replacing its data redraws the curve.
class CurveData : public QObject {
    Q_OBJECT
public:
    CurveData(const QString &name, TrendChart *chart);

    // Points at X = xOrigin + i * xStep for the first `count` values.
    void setData(double xOrigin, double xStep, std::span<const double> values, int count);
    const QString &name() const { return m_name; }
    const QList<QPointF> &points() const { return m_points; }

private:
    TrendChart *m_chart;
    QString m_name;
    QList<QPointF> m_points;
};

// One axis: its range, and a caption and a unit, each drawn in its own font.
struct ChartAxis {
    double min = 0;
    double max = 0;
    QString caption;
    QString unit;
    QFont captionFont;
    QFont unitFont;
};

// The trend chart component: axis limits, named curves from equally spaced values, and a
// timer of its own that raises Tick. Drawn with QPainter; a tick repaints only the curves'
// stretch that changed, over the grid alone. Its accessible description is the last value
// charted; given a focus policy, it frames itself when the focus came by the keyboard.
class TrendChart : public QWidget {
    Q_OBJECT
public:
    explicit TrendChart(QWidget *parent = nullptr);

    void setXMin(qint16 value);
    void setXMax(qint16 value);
    void setYMin(qint16 value);
    void setYMax(qint16 value);
    double xMin() const { return m_x.min; }
    double xMax() const { return m_x.max; }
    double yMin() const { return m_y.min; }
    double yMax() const { return m_y.max; }

    int curveCount() const { return static_cast<int>(m_curves.size()); }
    // Returns the data object of the new curve; the chart owns it.
    CurveData *addCurve(const QString &name, double xOrigin, double xStep,
                        std::span<const double> values, int count);

    void setTimerInterval(qint16 ms);
    void setTimerEnabled(bool enabled);
    int timerInterval() const { return m_interval; }
    bool timerEnabled() const { return m_enabled; }

    const QString &title() const { return m_title; }
    const QFont &titleFont() const { return m_titleFont; }
    const ChartAxis &xAxis() const { return m_x; }
    const ChartAxis &yAxis() const { return m_y; }
    const ChartAxis &y1Axis() const { return m_y1; }
    // Where the curves are drawn, in widget coordinates; valid once the widget has a size.
    QRect plotArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Tick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class CurveData;
    void curveChanged(const QPolygonF &values);
    QPointF toWidget(QPointF value) const;
    bool canDrawCurves() const;
    void axesChanged();
    void restartTimer();
    QRect curveArea() const;
    void forgetPlotArea();
    void drawFrame(QPainter &painter) const; // all but the curves
    void drawGrid(QPainter &painter) const;  // background, grid, axis box and ticks
    void drawTexts(QPainter &painter) const; // labels and titles, all outside the curves' area
    void drawFocus(QPainter &painter) const; // the keyboard focus, along the edge
    // The accessible description: the last value charted.
    void describe();

    QString m_title;
    QFont m_titleFont;
    QFont m_labelFont;
    ChartAxis m_x;
    ChartAxis m_y;
    ChartAxis m_y1;
    QList<CurveData *> m_curves;
    mutable QRect m_plot;
    mutable bool m_plotKnown = false;
    QTimer *m_timer;
    int m_interval = 0;
    bool m_enabled = false;
};

} // namespace orvelo
