// The control window's trend and telemetry: chart set-up at load, and every chart tick
// charting PlotTemp and sending it on the serial line.
#include "common/statusline.h"
#include "shell/frmprimero.h"
#include "station/controlcycle.h"
#include "support/controllersettings.h"
#include "support/modalbox.h"
#include "support/ptypair.h"
#include "support/recordingport.h"
#include "trend/seriallink.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace orvelo;

namespace {

// Finds the serial-failure message boxes by object name. The tests can then count them and read
// their text.
QList<QMessageBox *> serialBoxes() {
    return openBoxes(QStringLiteral("serialFailureBox"));
}

} // namespace

class TestTelemetry : public QObject {
    Q_OBJECT
private slots:
    // Installed once for every test in this class, not per test.
    void initTestCase() { installRecordingPort(); }

    void loadOpensPortAndSetsUpChart() {
        // The window opens the pseudo-terminal's path as its serial port. The test reads what is
        // sent from the other end.
        Pty pty;
        frmPrimero window(testWiring(pty.path()));
        QVERIFY(window.MSComm1->portOpen());
        QVERIFY2(window.lblSerial->status().contains(pty.path()) &&
                     window.lblSerial->status().contains(QStringLiteral("abierto")),
                 qPrintable(window.lblSerial->status()));
        QVERIFY(!window.lblStatus->status().isEmpty()); // the card's line stays
        QCOMPARE(window.DynaPlot1->toolTip(),
                 QStringLiteral("Dynaplot OCX, grafica la temperatura actual"));
        // The y axis spans -100 to 100, the set-point panel's degree range. The chart's own timer
        // ticks every 1000 ms.
        QCOMPARE(window.DynaPlot1->xMin(), 0.0);
        QCOMPARE(window.DynaPlot1->xMax(), 20.0);
        QCOMPARE(window.DynaPlot1->yMin(), -100.0);
        QCOMPARE(window.DynaPlot1->yMax(), 100.0);
        QCOMPARE(window.DynaPlot1->timerInterval(), 1000);
        QVERIFY(window.DynaPlot1->timerEnabled());
        QCOMPARE(window.DynaPlot1->curveCount(), 0); // the first tick creates the curve
        QVERIFY(serialBoxes().isEmpty());
    }

    void eachTickChartsAndSendsPlotTemp() {
        Pty pty;
        // Set only for the load, so PlotTemp starts at 57. It is cleared once the window exists.
        setDrawSource([] { return 0.57; });
        frmPrimero window(testWiring(pty.path()));
        setDrawSource({});
        // Both timers are stopped so that only the Ticks emitted below chart points and send
        // bytes. A timer tick would add unexpected points.
        window.Timer1->stop();
        window.DynaPlot1->setTimerEnabled(false);

        QList<double> charted;
        auto tickAndRead = [&] {
            // The expected text is taken before the tick. Reads accumulate until that many bytes
            // arrive, since the pseudo-terminal may deliver them in pieces.
            const QByteArray expected = QByteArray::number(window.PlotTemp);
            charted.append(window.PlotTemp);
            emit window.DynaPlot1->Tick();
            QByteArray got;
            QTRY_VERIFY_WITH_TIMEOUT((got += pty.read()).size() >= expected.size(), 5000);
            QCOMPARE(got, expected);
        };
        // The first tick sends the sample taken at load.
        tickAndRead();
        QCOMPARE(charted.first(), 57.0);
        // Besides the load sample, this checks zero, the top of the scale and a negative value.
        for (qint16 value : {0, 100, -5}) {
            window.PlotTemp = value;
            tickAndRead();
        }
        // Four ticks produce four points, in order, each charting the PlotTemp it sent.
        QCOMPARE(window.trend->TrendCount, 4);
        const QList<QPointF> points = window.trend->TrendCurve->points();
        QCOMPARE(points.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(points[i].y(), charted[i]);
        QTest::qWait(200);
        QCOMPARE(pty.read(), QByteArray()); // one message per tick, nothing else
    }

    void missingPortIsReportedOnceAndControlGoesOn() {
        frmPrimero window(testWiring(QStringLiteral("/nonexistent/ttyORV")));
        // Shortened so that several retries fall within the 300 ms wait below.
        window.MSComm1->setRetryInterval(50);
        QTRY_COMPARE(serialBoxes().size(), 1);
        QMessageBox *box = serialBoxes().first();
        QCOMPARE(box->windowTitle(), QStringLiteral("Orvelo"));
        QVERIFY2(box->text().contains(QStringLiteral("/nonexistent/ttyORV")) &&
                     box->text().contains(QStringLiteral("No such file")),
                 qPrintable(box->text()));
        // The box is not modal, so the control cycle keeps running while it is open.
        QVERIFY(!box->isModal());
        QVERIFY2(window.lblSerial->status().contains(QStringLiteral("no se puede abrir")),
                 qPrintable(window.lblSerial->status()));

        // Retries say nothing more; the cycle and the chart run on, the tick sends nothing.
        QTest::qWait(300);
        // About six retries at 50 ms have passed, and they still made only one box.
        QCOMPARE(serialBoxes().size(), 1);
        QVERIFY(window.Timer1->isActive());
        emit window.DynaPlot1->Tick();
        // With no port open, the tick still creates the curve.
        QCOMPARE(window.DynaPlot1->curveCount(), 1);
        // Closed here so the box is not still open for a later test.
        box->close();
    }
};

QTEST_MAIN(TestTelemetry)
#include "test_telemetry.moc"
