// The set-point panel: scale, push-back, span and the load state of the control window.
#include "shell/beep.h"
#include "shell/frmprimero.h"
#include "shell/setpointscale.h"
#include "station/controlcycle.h"
#include "support/controllersettings.h"
#include "support/placebars.h"
#include "support/recordingport.h"

#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace orvelo;

// Each test gets a window freshly built by init and destroyed by cleanup. So every test, and every
// data row, starts from the panel as loaded: bars at positions 75 and 15.
class TestSetPoints : public QObject {
    Q_OBJECT

    std::unique_ptr<frmPrimero> window;

private slots:
    // Runs once, before the first test. The per-test fixtures below build on the controller it
    // configures.
    void initTestCase() { configureControllerForTests(); }
    void init() {
        installRecordingPort();
        // Fixed before the window is built, so the sample the window takes while loading is the
        // same in every test.
        setDrawSource([] { return 0.3; });
        window = std::make_unique<frmPrimero>(testWiring());
    }
    // Destroying the window here means no test sees bar positions or beeps left by the previous
    // one.
    void cleanup() { window.reset(); }

    // A position p maps to 2p - 100 degrees. For example, 15 becomes 2·15 - 100 = -70, and 75
    // becomes 50; these are the load minimum and maximum.
    void scaleMapsPositionsToDegrees_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("degrees");
        QTest::newRow("left end") << 0 << -100;
        QTest::newRow("centre") << 50 << 0;
        QTest::newRow("right end") << 100 << 100;
        QTest::newRow("load minimum") << 15 << -70;
        QTest::newRow("load maximum") << 75 << 50;
    }
    void scaleMapsPositionsToDegrees() {
        QFETCH(int, position);
        QFETCH(int, degrees);
        QCOMPARE(setPointFromPosition(position), degrees);
    }

    // The rows cover each sign combination. For example, 50 - (-70) = 120 across zero, and -20 -
    // (-40) = 20 with both below zero.
    void spanIsMaxMinusMin_data() {
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("span");
        QTest::newRow("straddling zero") << 50 << -70 << 120;
        QTest::newRow("zero maximum, negative minimum") << 0 << -20 << 20;
        QTest::newRow("both positive") << 30 << 10 << 20;
        QTest::newRow("both negative") << -20 << -40 << 20;
        QTest::newRow("full range") << 100 << -100 << 200;
    }
    void spanIsMaxMinusMin() {
        QFETCH(int, maxValue);
        QFETCH(int, minValue);
        // Band takes the minimum first. QTEST compares against the "span" column of the current
        // row directly.
        QTEST((Band{minValue, maxValue}.span()), "span");
    }

    // The load positions 75 and 15 show as 50 and -70 degrees, a span of 120. Each progress bar
    // mirrors its scroll bar's position.
    void loadSetsPanel() {
        QCOMPARE(window->hscMax->value(), 75);
        QCOMPARE(window->hscMin->value(), 15);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("50"));
        QCOMPARE(window->lblMin->caption(), QStringLiteral("-70"));
        QCOMPARE(window->lblSpan->caption(), QStringLiteral("120"));
        QCOMPARE(window->pgbMax->value(), 75);
        QCOMPARE(window->pgbMin->value(), 15);
        QCOMPARE(window->lblHot->caption(), QStringLiteral("0"));
        QCOMPARE(window->lblCold->caption(), QStringLiteral("0"));
        QVERIFY(window->lblUsuario->text().isEmpty());
        QVERIFY(window->Timer1->isActive());
    }

    // Loading sets both bars without triggering the push-back path. Building a second window
    // therefore adds no beep.
    void loadDoesNotBeep() {
        const int before = beepCount();
        frmPrimero again(testWiring());
        QCOMPARE(beepCount(), before);
    }

    // Moves one bar from a starting panel and checks where both end, the displays and
    // the beeps.
    void moveKeepsMinimumBelowMaximum_data() {
        QTest::addColumn<int>("startMax");
        QTest::addColumn<int>("startMin");
        QTest::addColumn<bool>("moveMax");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("endMax");
        QTest::addColumn<int>("endMin");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("span");
        // clang-format off
        QTest::newRow("max accepted")          << 75 << 15 << true  << 60  << 60  << 15 << 0 << "90";
        QTest::newRow("max to zero degrees")   << 75 << 15 << true  << 50  << 50  << 15 << 0 << "70";
        // A move onto or past the other bar is refused. The moved bar lands two positions beyond
        // the other, with one beep. For example, max to 15 becomes 15 + 2 = 17, and the span is
        // (2·17 - 100) - (-70) = 4.
        QTest::newRow("max onto min")          << 75 << 15 << true  << 15  << 17  << 15 << 1 << "4";
        QTest::newRow("max below min")         << 75 << 15 << true  << 3   << 17  << 15 << 1 << "4";
        // The right end is accepted as is: (2·100 - 100) - (-70) = 170.
        QTest::newRow("max at right end")      << 75 << 15 << true  << 100 << 100 << 15 << 0 << "170";
        QTest::newRow("min accepted")          << 75 << 15 << false << 40  << 75  << 40 << 0 << "70";
        QTest::newRow("min at left end")       << 75 << 15 << false << 0   << 75  << 0  << 0 << "150";
        // Here min is pushed the other way, to 75 - 2 = 73, again a span of 4.
        QTest::newRow("min onto max")          << 75 << 15 << false << 75  << 75  << 73 << 1 << "4";
        QTest::newRow("min above max")         << 75 << 15 << false << 90  << 75  << 73 << 1 << "4";
        // Push-back targets beyond the scale are held inside it.
        QTest::newRow("max pushed past 100")   << 100 << 99 << true << 99  << 100 << 99 << 1 << "2";
        QTest::newRow("min pushed below 0")    << 1  << 0  << false << 1   << 1   << 0  << 1 << "2";
        // clang-format on
    }
    void moveKeepsMinimumBelowMaximum() {
        QFETCH(int, startMax);
        QFETCH(int, startMin);
        QFETCH(bool, moveMax);
        QFETCH(int, target);
        QFETCH(int, endMax);
        QFETCH(int, endMin);
        QFETCH(int, beeps);
        QFETCH(QString, span);
        placeBars(*window, startMax, startMin);
        // Read after the bars are placed, so only the beeps caused by the move are counted.
        const int before = beepCount();

        (moveMax ? window->hscMax : window->hscMin)->setValue(target);

        QCOMPARE(window->hscMax->value(), endMax);
        QCOMPARE(window->hscMin->value(), endMin);
        QCOMPARE(beepCount() - before, beeps);
        // The labels use the same 2p - 100 mapping as setPointFromPosition, applied to the
        // expected end positions.
        QCOMPARE(window->lblMax->caption(), QString::number(2 * endMax - 100));
        QCOMPARE(window->lblMin->caption(), QString::number(2 * endMin - 100));
        QCOMPARE(window->pgbMax->value(), endMax);
        QCOMPARE(window->pgbMin->value(), endMin);
        QCOMPARE(window->lblSpan->caption(), span);
        // The invariant every row must keep: the minimum strictly below the maximum.
        QVERIFY(window->hscMin->value() < window->hscMax->value());
    }

    // One arrow click towards the other bar lands one position further away.
    void arrowIntoTheOtherBarPushesBack() {
        placeBars(*window, 41, 40);
        int before = beepCount();
        // One step down takes max from 41 to 40, which is onto the minimum. Push-back gives 40 + 2
        // = 42.
        window->hscMax->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(window->hscMax->value(), 42);
        QCOMPARE(beepCount() - before, 1);

        placeBars(*window, 60, 59);
        before = beepCount();
        // One step up takes min from 59 to 60, onto the maximum, so it lands at 58. That shows as
        // 2·58 - 100 = 16.
        window->hscMin->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(window->hscMin->value(), 58);
        QCOMPARE(window->lblMin->caption(), QStringLiteral("16"));
        QCOMPARE(beepCount() - before, 1);
    }

    void dragChangesNothingUntilRelease() {
        // While the slider is held down, moving it to 30 leaves the label and progress bar at
        // their load values.
        window->hscMax->setSliderDown(true);
        window->hscMax->setSliderPosition(30);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("50"));
        QCOMPARE(window->pgbMax->value(), 75);

        window->hscMax->setSliderDown(false);
        // On release the value is taken: 2·30 - 100 = -40 degrees, and a span of -40 - (-70) = 30.
        QCOMPARE(window->lblMax->caption(), QStringLiteral("-40"));
        QCOMPARE(window->pgbMax->value(), 30);
        QCOMPARE(window->lblSpan->caption(), QStringLiteral("30"));
    }
};

QTEST_MAIN(TestSetPoints)
#include "test_setpoints.moc"
