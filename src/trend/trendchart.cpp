#include "trendchart.h"

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>

#include <QChart>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

namespace orvelo {

namespace {

// The chart's design fonts are Windows fonts; the metric-compatible or nearest installed
// families stand in where they are missing.
const QStringList kSansFamilies{QStringLiteral("MS Sans Serif"),
                                QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
const QStringList kMonoFamilies{QStringLiteral("Lucida Console"), QStringLiteral("Liberation Mono"),
                                QStringLiteral("DejaVu Sans Mono")};

QFont chartFont(const QStringList &families, int pointSize, bool bold = false) {
    QFont font;
    font.setFamilies(families);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QString cssFamilies(const QStringList &families) {
    QStringList quoted;
    for (const QString &f : families)
        quoted << QLatin1Char('\'') + f + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// One axis title holds the caption and the unit, each in its own font.
QString axisTitle(const QString &caption, const QStringList &captionFamilies, const QString &unit) {
    return QStringLiteral("<span style=\"font-family:%1\">%2</span> "
                          "<span style=\"font-family:%3\">[%4]</span>")
        .arg(cssFamilies(captionFamilies), caption, cssFamilies(kSansFamilies), unit);
}

QValueAxis *makeAxis(QChart *chart, Qt::Alignment side, double min, double max,
                     const QString &title, const QStringList &titleFamilies) {
    auto *axis = new QValueAxis(chart);
    axis->setRange(min, max);
    axis->setTickCount(11);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setTitleFont(chartFont(titleFamilies, 9));
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    // Hairline pens in the theme's colours (applied by addAxis): the same one-pixel lines,
    // and their bounds are cheap to compute, which matters as the plot area is repainted
    // every second.
    for (auto [get, set] : {std::pair{&QValueAxis::gridLinePen, &QValueAxis::setGridLinePen},
                            std::pair{&QValueAxis::linePen, &QValueAxis::setLinePen}}) {
        QPen pen = (axis->*get)();
        pen.setWidth(0);
        (axis->*set)(pen);
    }
    return axis;
}

} // namespace

CurveData::CurveData(QLineSeries *series, QObject *parent) : QObject(parent), m_series(series) {}

void CurveData::setData(double xOrigin, double xStep, std::span<const double> values, int count) {
    const auto n = static_cast<qsizetype>(qBound(0, count, static_cast<int>(values.size())));
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(xOrigin + static_cast<double>(i) * xStep, values[i]));
    m_series->replace(points);
}

TrendChart::TrendChart(QWidget *parent) : QChartView(parent) {
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Title"));
    chart->setTitleFont(chartFont(kSansFamilies, 10, true));
    chart->legend()->hide();
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    // Only what changed is repainted; the curve's own updates miss its markers' edges, so a
    // new curve repaints the whole plot area (see addCurve).
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMinimumSize(360, 240);

    // Design ranges; the windows' set-up replaces X and sets Y again.
    m_x = makeAxis(chart, Qt::AlignBottom, 0.19, 21,
                   axisTitle(QStringLiteral("X-Axis"), kSansFamilies, QStringLiteral("XUnit")),
                   kSansFamilies);
    m_y = makeAxis(chart, Qt::AlignLeft, -100, 100,
                   axisTitle(QStringLiteral("Y-Axis"), kMonoFamilies, QStringLiteral("YUnit")),
                   kMonoFamilies);
    // The secondary axis carries no curve.
    m_y1 = makeAxis(chart, Qt::AlignRight, -10, 10,
                    axisTitle(QStringLiteral("Y1-Axis"), kMonoFamilies, QStringLiteral("Y1Unit")),
                    kMonoFamilies);

    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TrendChart::Tick);
}

void TrendChart::setXMin(qint16 value) {
    m_x->setMin(value);
}
void TrendChart::setXMax(qint16 value) {
    m_x->setMax(value);
}
void TrendChart::setYMin(qint16 value) {
    m_y->setMin(value);
}
void TrendChart::setYMax(qint16 value) {
    m_y->setMax(value);
}
double TrendChart::xMin() const {
    return m_x->min();
}
double TrendChart::xMax() const {
    return m_x->max();
}
double TrendChart::yMin() const {
    return m_y->min();
}
double TrendChart::yMax() const {
    return m_y->max();
}

int TrendChart::curveCount() const {
    return static_cast<int>(chart()->series().size());
}

CurveData *TrendChart::addCurve(const QString &name, double xOrigin, double xStep,
                                std::span<const double> values, int count) {
    auto *series = new QLineSeries;
    series->setName(name);
    // One point (the first tick, and the tick after each wrap) draws no line: mark each point.
    series->setPointsVisible(true);
    series->setMarkerSize(5);
    chart()->addSeries(series);
    series->attachAxis(m_x);
    series->attachAxis(m_y);
    connect(series, &QXYSeries::pointsReplaced, this, [this] {
        const int margin = 8; // beyond the markers' radius
        viewport()->update(mapFromScene(chart()->plotArea())
                               .boundingRect()
                               .adjusted(-margin, -margin, margin, margin));
    });
    auto *data = new CurveData(series, series);
    data->setData(xOrigin, xStep, values, count);
    return data;
}

void TrendChart::paintEvent(QPaintEvent *event) {
    // The chart is repainted every second but only the curve changes: the lines and
    // backgrounds keep a pixmap of themselves, redrawn only when the item itself changes.
    // Texts are left out, as the chart changes them without telling their cache, and so is
    // the curve, which changes every second and whose markers reach beyond its bounds. Set
    // here, before the first curve, because the chart creates its items lazily.
    const QList<QGraphicsItem *> items = scene()->items();
    if (curveCount() == 0 && items.size() != m_cachedItems) {
        m_cachedItems = items.size();
        for (QGraphicsItem *item : items) {
            if (!dynamic_cast<QGraphicsTextItem *>(item) &&
                !dynamic_cast<QGraphicsSimpleTextItem *>(item))
                item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        }
    }
    QChartView::paintEvent(event);
}

void TrendChart::setTimerInterval(qint16 ms) {
    m_interval = ms;
    restartTimer();
}

void TrendChart::setTimerEnabled(bool enabled) {
    m_enabled = enabled;
    restartTimer();
}

void TrendChart::restartTimer() {
    // Like a form timer: an interval of 0 (or less) means no ticks, not a busy loop.
    if (m_enabled && m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

} // namespace orvelo
