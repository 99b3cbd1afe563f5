#include "trend/trendchart.h"

#include "common/focusframe.h"

#include "resources/fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvelo {

namespace {

const QString kSans = QStringLiteral("MS Sans Serif");
const QString kMono = QStringLiteral("Lucida Console");

ChartAxis makeAxis(double min, double max, const QString &caption, const QString &family,
                   const QString &unit) {
    return {min, max, caption, unit, designFont(family, 9), designFont(kSans, 9)};
}

const QColor kBackground(Qt::white);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kAxisLine(0x6b, 0x6b, 0x6b);
const QColor kText(0x26, 0x26, 0x26);
const QColor kCurve(0x20, 0x9f, 0xdf);

constexpr int kDivisions = 10; // 11 ticks on each axis
constexpr int kPad = 6;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 3;
constexpr double kMarkerRadius = 2.5; // one point alone draws no line, so each point is marked
// How far a curve's pen and markers may reach beyond the plot area.
constexpr int kCurveOverhang = 4;

QRect withOverhang(const QRect &r) {
    return r.adjusted(-kCurveOverhang, -kCurveOverhang, kCurveOverhang, kCurveOverhang);
}

double tickValue(const ChartAxis &axis, int i) {
    const double span = axis.max - axis.min;
    const double v = axis.min + span * i / kDivisions;
    // 0.2 - 0.1 * 2 is not quite 0: print it as 0, not as 2.77556e-17.
    return std::abs(v) < std::abs(span) * 1e-9 ? 0.0 : v;
}

QString tickLabel(const ChartAxis &axis, int i) {
    return QString::number(tickValue(axis, i), 'g', 6);
}

int widestLabel(const QFontMetrics &fm, const ChartAxis &axis) {
    int widest = 0;
    for (int i = 0; i <= kDivisions; ++i)
        widest = std::max(widest, fm.horizontalAdvance(tickLabel(axis, i)));
    return widest;
}

int titleHeight(const ChartAxis &axis) {
    return std::max(QFontMetrics(axis.captionFont).height(), QFontMetrics(axis.unitFont).height());
}

// The caption and then "[unit]", each in its own font, centred on `centre` and turned by
// `degrees` (the vertical axes read along their axis).
void drawAxisTitle(QPainter &painter, const ChartAxis &axis, QPointF centre, qreal degrees) {
    const QFontMetrics captionFm(axis.captionFont);
    const QFontMetrics unitFm(axis.unitFont);
    const QString unit = QLatin1Char('[') + axis.unit + QLatin1Char(']');
    const int captionWidth = captionFm.horizontalAdvance(axis.caption);
    const int space = unitFm.horizontalAdvance(QLatin1Char(' '));
    const int width = captionWidth + space + unitFm.horizontalAdvance(unit);
    const int ascent = std::max(captionFm.ascent(), unitFm.ascent());
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    const qreal left = -width / 2.0;
    const qreal baseline = -titleHeight(axis) / 2.0 + ascent;
    painter.setFont(axis.captionFont);
    painter.drawText(QPointF(left, baseline), axis.caption);
    painter.setFont(axis.unitFont);
    painter.drawText(QPointF(left + captionWidth + space, baseline), unit);
    painter.restore();
}

} // namespace

CurveData::CurveData(const QString &name, TrendChart *chart)
    : QObject(chart), m_chart(chart), m_name(name) {}

void CurveData::setData(double xOrigin, double xStep, std::span<const double> values, int count) {
    const auto n = static_cast<qsizetype>(qBound(0, count, static_cast<int>(values.size())));
    QList<QPointF> next(n);
    for (qsizetype i = 0; i < n; ++i)
        next[i] = QPointF(xOrigin + static_cast<double>(i) * xStep, values[i]);
    // A tick usually appends one point to an unchanged curve: only the segments from the last
    // unchanged point on, old and new, are repainted.
    qsizetype same = 0;
    while (same < next.size() && same < m_points.size() && next[same] == m_points[same])
        ++same;
    if (same == next.size() && same == m_points.size())
        return;
    QPolygonF changed;
    for (qsizetype i = std::max<qsizetype>(0, same - 1); i < m_points.size(); ++i)
        changed.append(m_points[i]);
    for (qsizetype i = std::max<qsizetype>(0, same - 1); i < next.size(); ++i)
        changed.append(next[i]);
    m_points = std::move(next);
    m_chart->curveChanged(changed);
}

TrendChart::TrendChart(QWidget *parent)
    : QWidget(parent), m_title(tr("Title")),
      // The scale labels share the unit captions' font: one font less to load at start.
      m_titleFont(designFont(kSans, 10, true)), m_labelFont(designFont(kSans, 9)),
      // Design ranges; the windows' set-up replaces X and sets Y again. The secondary axis
      // carries no curve.
      m_x(makeAxis(0.19, 21, tr("X-Axis"), kSans, tr("XUnit"))),
      m_y(makeAxis(-100, 100, tr("Y-Axis"), kMono, tr("YUnit"))),
      m_y1(makeAxis(-10, 10, tr("Y1-Axis"), kMono, tr("Y1Unit"))), m_timer(new QTimer(this)) {
    // Every pixel is painted here; Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TrendChart::Tick);
    // A window names its chart for what it charts; this is for one that does not.
    setAccessibleName(tr("Gráfico de tendencia"));
    describe();
}

void TrendChart::setXMin(qint16 value) {
    m_x.min = value;
    axesChanged();
}
void TrendChart::setXMax(qint16 value) {
    m_x.max = value;
    axesChanged();
}
void TrendChart::setYMin(qint16 value) {
    m_y.min = value;
    axesChanged();
}
void TrendChart::setYMax(qint16 value) {
    m_y.max = value;
    axesChanged();
}

CurveData *TrendChart::addCurve(const QString &name, double xOrigin, double xStep,
                                std::span<const double> values, int count) {
    auto *curve = new CurveData(name, this);
    m_curves.append(curve);
    curve->setData(xOrigin, xStep, values, count);
    return curve;
}

QSize TrendChart::sizeHint() const {
    return {420, 300};
}

QSize TrendChart::minimumSizeHint() const {
    return {360, 240};
}

QRect TrendChart::plotArea() const {
    if (m_plotKnown)
        return m_plot;
    const QFontMetrics labels(m_labelFont);
    const int left =
        kPad + titleHeight(m_y) + kPad + widestLabel(labels, m_y) + kLabelGap + kTickLength;
    const int right =
        kPad + titleHeight(m_y1) + kPad + widestLabel(labels, m_y1) + kLabelGap + kTickLength;
    const int top = kPad + QFontMetrics(m_titleFont).height() + kPad;
    const int bottom =
        kTickLength + kLabelGap + labels.height() + kPad / 2 + titleHeight(m_x) + kPad;
    m_plot = rect().adjusted(left, top, -right, -bottom);
    m_plotKnown = true;
    return m_plot;
}

QRect TrendChart::curveArea() const {
    return withOverhang(plotArea());
}

QPointF TrendChart::toWidget(QPointF value) const {
    const QRect plot = plotArea();
    return {plot.left() + (value.x() - m_x.min) / (m_x.max - m_x.min) * plot.width(),
            plot.top() + plot.height() -
                (value.y() - m_y.min) / (m_y.max - m_y.min) * plot.height()};
}

bool TrendChart::canDrawCurves() const {
    return plotArea().isValid() && m_x.max != m_x.min && m_y.max != m_y.min;
}

void TrendChart::describe() {
    // The newest value is the last point drawn: after a wrap the curve starts again with it.
    const CurveData *curve = m_curves.isEmpty() ? nullptr : m_curves.constLast();
    const QString text = !curve || curve->points().isEmpty()
                             ? tr("Ningún valor graficado todavía")
                             : tr("Último valor graficado: %1")
                                   .arg(QString::number(curve->points().constLast().y(), 'g', 6));
    // Each change is announced to a screen reader: only a new text is one.
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

void TrendChart::curveChanged(const QPolygonF &values) {
    describe();
    if (!canDrawCurves())
        return;
    QPolygonF points;
    for (const QPointF &v : values)
        points.append(toWidget(v));
    update(withOverhang(points.boundingRect().toAlignedRect()).intersected(curveArea()));
}

void TrendChart::forgetPlotArea() {
    m_plotKnown = false;
}

void TrendChart::axesChanged() {
    forgetPlotArea();
    update();
}

void TrendChart::resizeEvent(QResizeEvent *event) {
    forgetPlotArea();
    QWidget::resizeEvent(event);
}

void TrendChart::drawFocus(QPainter &painter) const {
    // Along the edge, outside the plot and its labels.
    if (showsKeyboardFocus(this))
        drawFocusFrame(painter, this);
}

void TrendChart::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetPlotArea();
    QWidget::changeEvent(event);
}

void TrendChart::drawFrame(QPainter &painter) const {
    drawGrid(painter);
    drawTexts(painter);
}

void TrendChart::drawGrid(QPainter &painter) const {
    const QRect plot = plotArea();
    painter.fillRect(rect(), kBackground);
    if (!plot.isValid())
        return;

    // Grid and axis lines sit on pixel centres so that they stay one pixel wide and sharp.
    const auto gridX = [&](int i) { return plot.left() + plot.width() * i / kDivisions + 0.5; };
    const auto gridY = [&](int i) {
        return plot.top() + plot.height() * (kDivisions - i) / kDivisions + 0.5;
    };
    painter.setPen(QPen(kGrid, 0));
    for (int i = 1; i < kDivisions; ++i) {
        painter.drawLine(QPointF(gridX(i), plot.top()), QPointF(gridX(i), plot.bottom()));
        painter.drawLine(QPointF(plot.left(), gridY(i)), QPointF(plot.right(), gridY(i)));
    }
    painter.setPen(QPen(kAxisLine, 0));
    painter.drawRect(
        QRectF(plot.left() + 0.5, plot.top() + 0.5, plot.width() - 1, plot.height() - 1));
    for (int i = 0; i <= kDivisions; ++i) {
        const double x = gridX(i);
        const double y = gridY(i);
        painter.drawLine(QPointF(x, plot.bottom() + 1), QPointF(x, plot.bottom() + kTickLength));
        painter.drawLine(QPointF(plot.left() - kTickLength, y), QPointF(plot.left() - 1, y));
        painter.drawLine(QPointF(plot.right() + 1, y), QPointF(plot.right() + kTickLength, y));
    }
}

void TrendChart::drawTexts(QPainter &painter) const {
    const QRect plot = plotArea();
    if (!plot.isValid())
        return;
    const QFontMetrics labels(m_labelFont);
    const auto gridX = [&](int i) { return plot.left() + plot.width() * i / kDivisions + 0.5; };
    const auto gridY = [&](int i) {
        return plot.top() + plot.height() * (kDivisions - i) / kDivisions + 0.5;
    };
    painter.setPen(kText);
    painter.setFont(m_labelFont);
    const int labelTop = plot.bottom() + kTickLength + kLabelGap;
    for (int i = 0; i <= kDivisions; ++i) {
        const QString x = tickLabel(m_x, i);
        const int xw = labels.horizontalAdvance(x);
        painter.drawText(QPointF(gridX(i) - xw / 2.0, labelTop + labels.ascent()), x);
        const double baseline = gridY(i) - labels.height() / 2.0 + labels.ascent();
        const QString y = tickLabel(m_y, i);
        painter.drawText(
            QPointF(plot.left() - kTickLength - kLabelGap - labels.horizontalAdvance(y), baseline),
            y);
        painter.drawText(QPointF(plot.right() + kTickLength + kLabelGap + 1, baseline),
                         tickLabel(m_y1, i));
    }

    painter.setFont(m_titleFont);
    painter.drawText(QRect(0, kPad, width(), QFontMetrics(m_titleFont).height()), Qt::AlignCenter,
                     m_title);
    const double middleY = plot.center().y() + 0.5;
    drawAxisTitle(painter, m_x,
                  QPointF(plot.center().x() + 0.5,
                          labelTop + labels.height() + kPad / 2 + titleHeight(m_x) / 2.0),
                  0);
    drawAxisTitle(painter, m_y, QPointF(kPad + titleHeight(m_y) / 2.0, middleY), -90);
    drawAxisTitle(painter, m_y1, QPointF(width() - kPad - titleHeight(m_y1) / 2.0, middleY), 90);
}

void TrendChart::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.save();
    painter.setClipRect(event->rect());
    if (curveArea().contains(event->rect())) {
        // A tick's repaint: no text reaches into the curves' area (the labels keep the tick
        // length and a gap from the plot), so the grid alone is drawn behind the curves. It
        // costs less than keeping the frame as pixels, a third of a megabyte.
        drawGrid(painter);
    } else {
        drawFrame(painter);
        drawFocus(painter);
    }
    painter.restore();

    if (!canDrawCurves() || !event->rect().intersects(curveArea()))
        return;
    // Values beyond the axes are drawn as they are, cut at the plot area's edge.
    painter.setClipRect(curveArea(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the stretch of a curve that reaches into the repainted area is drawn, with one
    // point more on each side for the joins: a tick repaints one segment of twenty.
    const QRectF dirty(event->rect());
    const auto reaches = [&](QPointF a, QPointF b) {
        // Pen and markers reach a little beyond the end points; the margin also gives a
        // level segment a height, without which it would meet nothing.
        return QRectF(a, b)
            .normalized()
            .adjusted(-kCurveOverhang, -kCurveOverhang, kCurveOverhang, kCurveOverhang)
            .intersects(dirty);
    };
    QPolygonF line;
    for (const CurveData *curve : std::as_const(m_curves)) {
        line.clear();
        for (const QPointF &p : curve->points())
            line.append(toWidget(p));
        qsizetype first = line.size();
        qsizetype last = -1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (reaches(line[i], line[std::min(i + 1, line.size() - 1)])) {
                first = std::min(first, i);
                last = i + 1;
            }
        }
        if (last < 0)
            continue;
        first = std::max<qsizetype>(0, first - 1);
        last = std::min(line.size() - 1, last + 1);
        const QPolygonF stretch = line.mid(first, last - first + 1);
        painter.setPen(QPen(kCurve, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(stretch);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCurve);
        for (const QPointF &p : stretch)
            painter.drawEllipse(p, kMarkerRadius, kMarkerRadius);
    }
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
