// The once-a-second control cycle: sample, output code, colour and counters, and their boxes.
#include "records/loopstatus.h"
#include "shell/frmprimero.h"
#include "station/controlcycle.h"
#include "station/portdriver.h"
#include "support/controllersettings.h"
#include "support/recordingport.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <limits>

using namespace orvelo;

namespace {

// Reads the colour the label draws its text with; cycleOutcome compares it after one tick.
QColor textColour(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

// Sets the text colour through the palette, so a tick that does not recolour the label leaves this
// colour in place.
void paint(QLabel *label, const QColor &colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Draws that give exactly these samples, in order.
DrawSource samples(QList<int> temperatures) {
    // Each call returns the next temperature divided by 100, and sampleFromDraw scales back by
    // 100, so 57 becomes 0.57 and is shown as 57.
    return [temperatures, i = 0]() mutable { return temperatures.at(i++) / 100.0; };
}

// No outcome sets this colour, so a row that expects it proves the tick left the label's colour
// alone.
const QColor kSentinel(0, 160, 0);

// Whether a one-line label shows the whole of its text (a framed label indents text set to one
// side by half an "x").
bool showsWhole(const QLabel *label) {
    // The text fits if its advance plus the side indent is no wider than the contents rectangle
    // and one line's height is no taller; a centred label adds no indent.
    const QFontMetrics fm = label->fontMetrics();
    const int indent =
        label->alignment() & (Qt::AlignLeft | Qt::AlignRight) ? fm.horizontalAdvance(u'x') / 2 : 0;
    return fm.horizontalAdvance(label->text()) + indent <= label->contentsRect().width() &&
           fm.height() <= label->contentsRect().height();
}

} // namespace

class TestCycle : public QObject {
    Q_OBJECT

    RecordingPort *port = nullptr;

private slots:
    void initTestCase() { configureControllerForTests(); }
    // Runs first, before anything else in this process has drawn from the generator.
    void processGeneratorRepeatsAndSurvivesReload() {
        // An empty source makes windows draw from the process generator; a fresh reference
        // generator predicts its first two values.
        port = installRecordingPort();
        setDrawSource({});
        DrawGenerator reference;
        const qint16 first = sampleFromDraw(reference.next());
        const qint16 second = sampleFromDraw(reference.next());
        {
            frmPrimero window(testWiring());
            QCOMPARE(window.CurrentTemp, first);
        }
        frmPrimero reloaded(testWiring());
        QCOMPARE(reloaded.CurrentTemp, second); // not restarted by the new load

        // Two fresh generators must give the same 1000 values, each in [0, 1).
        DrawGenerator a, b;
        for (int i = 0; i < 1000; ++i) {
            const double r = a.next();
            QCOMPARE(b.next(), r);
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }

    // Each test gets a fresh recording port, so writes from earlier windows are not counted;
    // cleanup drops any scripted draws so they cannot leak into later tests.
    void init() { port = installRecordingPort(); }
    void cleanup() { setDrawSource({}); }

    // A draw is scaled by 100 and rounded half to even: 12.5 goes down to 12, 37.5 up to 38, 62.5
    // down to 62, 99.4 to 99, and the largest draw below 1 to 100.
    void sampleRoundsHalfToEven_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("sample");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("12.5 -> 12") << 0.125 << 12;
        QTest::newRow("37.5 -> 38") << 0.375 << 38;
        QTest::newRow("62.5 -> 62") << 0.625 << 62;
        QTest::newRow("just below 1") << (1.0 - 0x1.0p-53) << 100;
        QTest::newRow("99.4") << 0.994 << 99;
    }
    void sampleRoundsHalfToEven() {
        QFETCH(double, draw);
        QFETCH(int, sample);
        QCOMPARE(int(sampleFromDraw(draw)), sample);
    }

    void loadWritesCardThenFirstCode() {
        setDrawSource(samples({57}));
        frmPrimero window(testWiring());
        // The control word goes to the control port first, then the first output code, 1, to port
        // B.
        QCOMPARE(port->writes, (PortWrites{{kPortControl, kControlWord}, {kPortB, 1}}));
        // The reading is shown after eight leading spaces.
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        57"));
        QCOMPARE(window.CurrentTemp, qint16(57));
        QCOMPARE(window.PlotTemp, qint16(57));
        // Shown but neither coloured nor counted until the first tick.
        QCOMPARE(textColour(window.lblTemp), QApplication::palette().color(QPalette::Button));
        QCOMPARE(window.lblHot->caption(), QStringLiteral("0"));
    }

    void cycleOutcome_data() {
        QTest::addColumn<int>("maxPos");
        QTest::addColumn<int>("minPos");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("hot");
        QTest::addColumn<int>("cold");
        // Scroll positions map to degrees as 2·pos − 100: 75 gives 50, 15 gives −70, 65 gives 30,
        // 60 gives 20. On the hot side, code 1 appears only three above max, as at 53. At 51 and
        // 52 the code stays 0, yet the box turns red and the hot count rises. At exactly 50
        // nothing is painted or counted.
        const QColor red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
        // Load set points: max 50, min -70.
        QTest::newRow("50/-70: 53") << 75 << 15 << 53 << 1 << red << 1 << 0;
        QTest::newRow("50/-70: 52") << 75 << 15 << 52 << 0 << red << 1 << 0;
        QTest::newRow("50/-70: 51") << 75 << 15 << 51 << 0 << red << 1 << 0;
        QTest::newRow("50/-70: 50") << 75 << 15 << 50 << 0 << kSentinel << 0 << 0;
        QTest::newRow("50/-70: 49") << 75 << 15 << 49 << 0 << black << 0 << 0;
        QTest::newRow("50/-70: 0") << 75 << 15 << 0 << 0 << black << 0 << 0;
        // Set points max 30, min 20.
        QTest::newRow("30/20: 33") << 65 << 60 << 33 << 1 << red << 1 << 0;
        QTest::newRow("30/20: 32") << 65 << 60 << 32 << 0 << red << 1 << 0;
        QTest::newRow("30/20: 30") << 65 << 60 << 30 << 0 << kSentinel << 0 << 0;
        // On the cold side, code 2 starts at 21, one above min, while the colour stays black. At
        // 20 the colour is left alone, and only 19 turns blue and counts as cold.
        QTest::newRow("30/20: 22") << 65 << 60 << 22 << 0 << black << 0 << 0;
        QTest::newRow("30/20: 21") << 65 << 60 << 21 << 2 << black << 0 << 0;
        QTest::newRow("30/20: 20") << 65 << 60 << 20 << 2 << kSentinel << 0 << 0;
        QTest::newRow("30/20: 19") << 65 << 60 << 19 << 2 << blue << 0 << 1;
    }
    void cycleOutcome() {
        QFETCH(int, maxPos);
        QFETCH(int, minPos);
        QFETCH(int, sample);
        QFETCH(int, code);
        QFETCH(QColor, colour);
        QFETCH(int, hot);
        QFETCH(int, cold);
        // The first draw, 40, is taken by the load; the tick under test takes the row's sample.
        setDrawSource(samples({40, sample}));
        frmPrimero window(testWiring());
        window.hscMax->setValue(maxPos);
        window.hscMin->setValue(minPos);
        // The sentinel colour and the cleared writes leave only what this one tick does to check.
        paint(window.lblTemp, kSentinel);
        port->writes.clear();

        window.Timer1_Timer();

        QCOMPARE(port->writes, (PortWrites{{kPortB, code}})); // exactly one write per cycle
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        ") + QString::number(sample));
        QCOMPARE(textColour(window.lblTemp), colour);
        QCOMPARE(window.lblHot->caption(), QString::number(hot));
        QCOMPARE(window.lblCold->caption(), QString::number(cold));
        QCOMPARE(window.PlotTemp, window.CurrentTemp);
    }

    void countersGoPastSixteenBits() {
        // The loop counts and the caption shows it: no 16-bit wrap after 32767 hot cycles.
        setDrawSource([] { return 0.9; });
        frmPrimero window(testWiring());
        // A draw of 0.9 gives 90 on every tick, so each tick counts hot; 32769 ticks pass 32767,
        // the largest signed 16-bit value, by two.
        for (int cycle = 0; cycle < 32769; ++cycle)
            window.Timer1_Timer();
        QCOMPARE(window.lblHot->caption(), QStringLiteral("32769"));
    }

    // Every value shows whole in its box, the widest too: a box widens for a value wider than
    // any before it. The counts and readings come as a window attached to talvord has them,
    // whose service may have counted for years.
    void valuesShowWhole_data() {
        QTest::addColumn<int>("sample");
        QTest::addColumn<qint64>("hot");
        QTest::addColumn<qint64>("cold");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("the scale's ends") << -100 << qint64(0) << qint64(0) << -100 << 100;
        QTest::newRow("absolute zero") << -273 << qint64(0) << qint64(999'999'999) << -100 << 0;
        QTest::newRow("the highest reading") << 32767 << qint64(31'536'000) << qint64(0) << 0 << 2;
        QTest::newRow("ten digits") << 100 << qint64(9'999'999'999) << qint64(1) << -70 << 50;
        // Both counters at qint64's maximum, nineteen digits, with a narrow band.
        QTest::newRow("the longest counts") << 0 << most << most << -2 << 0;
    }
    void valuesShowWhole() {
        QFETCH(int, sample);
        QFETCH(qint64, hot);
        QFETCH(qint64, cold);
        QFETCH(int, min);
        QFETCH(int, max);
        ControlWiring wiring = testWiring();
        // With attached set, values reach the boxes through showService, as a service's
        // LoopStatus, not from ticks.
        wiring.attached = true;
        frmPrimero window(wiring);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LoopStatus status;
        status.reading = sample;
        status.sample = sample;
        status.band = {min, max};
        status.hot = hot;
        status.cold = cold;
        window.showService(status);
        // Layout requests are delivered now, so the boxes have widened before their sizes are
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(window.lblTemp->text().trimmed(), QString::number(sample));
        QCOMPARE(window.lblHot->text(), QString::number(hot));
        QCOMPARE(window.lblMin->text(), QString::number(min));
        for (const QLabel *box : {window.lblTemp, window.lblHot, window.lblCold, window.lblSpan,
                                  window.lblMax, window.lblMin})
            QVERIFY2(showsWhole(box), qPrintable(box->text()));
    }

    void timerDrivesTheCycle() {
        setDrawSource([] { return 0.9; });
        frmPrimero window(testWiring());
        // The cycle timer fires every 1000 ms as a precise timer, so within the 3 s timeout the
        // first tick must have counted one hot cycle.
        QCOMPARE(window.Timer1->interval(), 1000);
        QCOMPARE(window.Timer1->timerType(), Qt::PreciseTimer);
        QTRY_COMPARE_WITH_TIMEOUT(window.lblHot->caption(), QStringLiteral("1"), 3000);
    }
};

QTEST_MAIN(TestCycle)
#include "test_cycle.moc"
