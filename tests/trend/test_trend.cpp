#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QFontInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace orvelo;

class TestTrend : public QObject {
    Q_OBJECT
private slots:
    void advance_data();
    void advance();
    void ticks_data();
    void ticks();
    void tickWithoutValueIsSkipped();
    void setUpReplacesDesignRanges();
    void chartTimerTicks();
    void drawsCurveInPlotArea();
    void repaintErasesOldCurve();
};

void TestTrend::advance_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("nextCount");
    QTest::addColumn<int>("nextStep");
    QTest::newRow("first tick after load") << 0 << 1 << 1 << 1;
    QTest::newRow("middle") << 10 << 1 << 11 << 1;
    QTest::newRow("fills the last slot") << 20 << 1 << 21 << 1;
    QTest::newRow("wraps after the last slot") << 21 << 1 << 1 << 1;
    QTest::newRow("a larger step also wraps into range") << 20 << 2 << 1 << 1;
}

void TestTrend::advance() {
    QFETCH(int, count);
    QFETCH(int, step);
    QFETCH(int, nextCount);
    QFETCH(int, nextStep);
    const TrendPosition next = advanceTrend({count, static_cast<qint16>(step)});
    QCOMPARE(next.count, nextCount);
    QCOMPARE(next.step, nextStep);
}

void TestTrend::ticks_data() {
    // Tick n stores the value 100 + n.
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("buffer"); // all 21 slots after the last tick
    auto bufferAfter = [](int ticks) {
        QList<double> s(kTrendSlots, 0.0);
        for (int n = 1; n <= ticks; ++n)
            s[(n - 1) % kTrendSlots] = 100 + n;
        return s;
    };
    QTest::newRow("first tick creates the curve with one point") << 1 << 1 << bufferAfter(1);
    QTest::newRow("21st tick fills the axis") << 21 << 21 << bufferAfter(21);
    QTest::newRow("22nd tick wraps and keeps the old slots") << 22 << 1 << bufferAfter(22);
    QTest::newRow("23rd tick grows from the left") << 23 << 2 << bufferAfter(23);
    QTest::newRow("second wrap") << 43 << 1 << bufferAfter(43);
}

void TestTrend::ticks() {
    QFETCH(int, ticks);
    QFETCH(int, count);
    QFETCH(QList<double>, buffer);

    TrendChart chart;
    qint16 value = 0;
    QList<qint16> sent;
    Trend trend(&chart, [&value] { return value; });
    trend.setTransmit([&sent](qint16 v) { sent.append(v); });
    trend.setUp();
    chart.setTimerEnabled(false); // the test drives the ticks
    QCOMPARE(chart.curveCount(), 0);

    CurveData *first = nullptr;
    QList<qint16> stored;
    for (int n = 1; n <= ticks; ++n) {
        value = static_cast<qint16>(100 + n);
        stored.append(value);
        trend.tick();
        if (n == 1)
            first = trend.TrendCurve;
    }

    QCOMPARE(chart.curveCount(), 1);
    QCOMPARE(trend.TrendCurve, first); // created once, then always reused
    QCOMPARE(trend.TrendCurve->name(), QStringLiteral("Curve1"));
    QCOMPARE(trend.TrendCount, count);
    QCOMPARE(trend.TrendStep, qint16(1));
    QCOMPARE(QList<double>(trend.TrendValues.begin(), trend.TrendValues.end()), buffer);

    // The chart shows the first TrendCount slots at X = 0, 1, 2, ...
    const QList<QPointF> points = trend.TrendCurve->points();
    QCOMPARE(points.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(points[i], QPointF(i, buffer[i]));

    // Every tick transmits the value it stored, the first one included.
    QCOMPARE(sent, stored);
}

// No good reading: the tick neither takes a slot, nor redraws, nor sends.
void TestTrend::tickWithoutValueIsSkipped() {
    TrendChart chart;
    std::optional<qint16> value;
    QList<qint16> sent;
    Trend trend(&chart, [&value] { return value; });
    trend.setTransmit([&sent](qint16 v) { sent.append(v); });
    trend.setUp();
    chart.setTimerEnabled(false);
    trend.tick();
    QCOMPARE(chart.curveCount(), 0);
    for (qint16 v : {11, 12}) {
        value = v;
        trend.tick();
    }
    value.reset();
    trend.tick();
    trend.tick();
    value = 13;
    trend.tick();
    QCOMPARE(trend.TrendCount, 3);
    QCOMPARE(trend.TrendCurve->points(), (QList<QPointF>{{0, 11}, {1, 12}, {2, 13}}));
    QCOMPARE(sent, (QList<qint16>{11, 12, 13}));
}

void TestTrend::setUpReplacesDesignRanges() {
    TrendChart chart;
    QCOMPARE(chart.title(), QStringLiteral("Title"));
    QCOMPARE(chart.xMin(), 0.19);
    QCOMPARE(chart.xMax(), 21.0);
    QCOMPARE(chart.yMin(), -100.0);
    QCOMPARE(chart.yMax(), 100.0);
    QCOMPARE(chart.y1Axis().min, -10.0);
    QCOMPARE(chart.y1Axis().max, 10.0);
    // Each text is drawn in its design font or, where that is not installed, a stand-in.
    const QString sans = QStringLiteral("MS Sans Serif");
    const QString mono = QStringLiteral("Lucida Console");
    const auto drawnIn = [](const QFont &font, const QString &design) {
        const QString family = QFontInfo(font).family();
        return family.compare(design, Qt::CaseInsensitive) == 0 ||
               QFont::substitutes(design).contains(family, Qt::CaseInsensitive);
    };
    for (auto [axis, caption, unit, captionFamily] :
         {std::tuple{&chart.xAxis(), "X-Axis", "XUnit", sans},
          std::tuple{&chart.yAxis(), "Y-Axis", "YUnit", mono},
          std::tuple{&chart.y1Axis(), "Y1-Axis", "Y1Unit", mono}}) {
        QCOMPARE(axis->caption, QLatin1String(caption));
        QCOMPARE(axis->unit, QLatin1String(unit));
        QVERIFY2(drawnIn(axis->captionFont, captionFamily), caption);
        QVERIFY2(drawnIn(axis->unitFont, sans), unit);
    }
    QVERIFY(drawnIn(chart.titleFont(), sans));
    QVERIFY(QFontInfo(chart.yAxis().captionFont).fixedPitch());

    Trend trend(&chart, [] { return qint16(0); });
    trend.setUp();
    QCOMPARE(chart.xMin(), 0.0);
    QCOMPARE(chart.xMax(), 20.0);
    QCOMPARE(chart.yMin(), -100.0);
    QCOMPARE(chart.yMax(), 100.0);
    QCOMPARE(chart.timerInterval(), 1000);
    QVERIFY(chart.timerEnabled());
    QCOMPARE(trend.TrendCount, 0);
    QCOMPARE(trend.TrendStep, qint16(1));

    // A value outside the Y range is charted as it is; the axes stay.
    Trend far(&chart, [] { return qint16(563); });
    far.setUp();
    chart.setTimerEnabled(false);
    far.tick();
    QCOMPARE(far.TrendCurve->points().at(0).y(), 563.0);
    QCOMPARE(chart.yMax(), 100.0);
}

void TestTrend::chartTimerTicks() {
    TrendChart chart;
    QSignalSpy ticks(&chart, &TrendChart::Tick);
    chart.setTimerInterval(10);
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0); // not enabled yet
    chart.setTimerEnabled(true);
    QVERIFY(ticks.wait(5000));
    chart.setTimerEnabled(false);
    ticks.clear();
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);
}

// The curve's colour is the only saturated blue on the chart.
static bool curveNear(const QImage &image, QPointF at) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(qRound(at.x()) + dx, qRound(at.y()) + dy);
            if (c.blue() > 150 && c.blue() - c.red() > 80)
                return true;
        }
    return false;
}

void TestTrend::drawsCurveInPlotArea() {
    TrendChart chart;
    chart.resize(420, 300);
    Trend trend(&chart, [] { return qint16(0); });
    trend.setUp();
    chart.setTimerEnabled(false);
    std::array<double, kTrendSlots> rising{};
    for (int i = 0; i < kTrendSlots; ++i)
        rising[static_cast<std::size_t>(i)] = i * 10 - 100; // -100 at X = 0 to 100 at X = 20
    CurveData *curve = chart.addCurve(QStringLiteral("Curve1"), 0, 1, rising, kTrendSlots);

    const QRectF plot = chart.plotArea();
    QVERIFY(plot.width() > 200 && plot.height() > 150);
    QImage image = chart.grab().toImage();
    // X grows to the right, Y upwards, and the axis limits are the plot area's edges.
    QVERIFY(curveNear(image, plot.bottomLeft()));
    QVERIFY(curveNear(image, plot.center()));
    QVERIFY(curveNear(image, plot.topRight()));
    QVERIFY(!curveNear(image, plot.topLeft() + QPointF(10, 10)));
    QVERIFY(!curveNear(image, plot.bottomRight() - QPointF(10, 10)));

    // A value far above the axis is cut at the plot area, never drawn over the title.
    std::array<double, kTrendSlots> high{};
    high.fill(563);
    curve->setData(0, 1, high, kTrendSlots);
    image = chart.grab().toImage();
    for (int x = 0; x < image.width(); ++x)
        QVERIFY2(!curveNear(image, QPointF(x, plot.top() - 10)), qPrintable(QString::number(x)));
    // One point alone is still visible.
    curve->setData(0, 1, rising, 1);
    image = chart.grab().toImage();
    QVERIFY(curveNear(image, plot.bottomLeft() + QPointF(1, -1)));
}

// Ticks repaint only the part of the chart that changed: what is on the screen afterwards
// must still be the whole new curve and nothing of the old one.
void TestTrend::repaintErasesOldCurve() {
    TrendChart chart;
    chart.resize(420, 300);
    chart.setXMin(0);
    chart.setXMax(20);
    std::array<double, kTrendSlots> values{};
    for (int i = 0; i < kTrendSlots; ++i)
        values[static_cast<std::size_t>(i)] = i * 10 - 100;
    CurveData *curve = chart.addCurve(QStringLiteral("Curve1"), 0, 1, values, kTrendSlots);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QRectF plot = chart.plotArea();
    const auto onScreen = [&chart] {
        QCoreApplication::processEvents();
        return chart.screen()->grabWindow(chart.winId()).toImage();
    };
    QVERIFY(curveNear(onScreen(), plot.topRight()));

    // The wrap: one point at the left edge, the old curve gone.
    values[0] = 100;
    curve->setData(0, 1, values, 1);
    QImage image = onScreen();
    QVERIFY(curveNear(image, plot.topLeft() + QPointF(1, 1)));
    QVERIFY(!curveNear(image, plot.topRight()));
    QVERIFY(!curveNear(image, plot.center()));
    QVERIFY(!curveNear(image, plot.bottomLeft() + QPointF(1, -1)));

    // The next tick appends a segment down to the middle.
    values[1] = 0;
    curve->setData(0, 1, values, 2);
    image = onScreen();
    const QPointF second(plot.left() + plot.width() / 20, plot.center().y());
    QVERIFY(curveNear(image, second));
    QVERIFY(curveNear(image, (plot.topLeft() + second) / 2));

    // And a level one after it, which leaves what was drawn before in place.
    values[2] = 0;
    curve->setData(0, 1, values, 3);
    image = onScreen();
    const QPointF third(plot.left() + plot.width() / 10, plot.center().y());
    QVERIFY(curveNear(image, (second + third) / 2));
    QVERIFY(curveNear(image, third));
    QVERIFY(curveNear(image, (plot.topLeft() + second) / 2));

    // And the ticks' repaints left the very pixels that a whole repaint draws.
    chart.repaint();
    QCOMPARE(onScreen(), image);
}

QTEST_MAIN(TestTrend)
#include "test_trend.moc"
