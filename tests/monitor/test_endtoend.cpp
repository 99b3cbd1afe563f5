// The controller's control window and the monitor's window joined by a virtual null-modem:
// two ptys with the test relaying the bytes from one to the other, as socat does.
#include "monitor/frmtemperatura.h"
#include "shell/frmprimero.h"
#include "station/controlcycle.h"
#include "support/controllersettings.h"
#include "support/ptypair.h"
#include "support/recordingport.h"
#include "trend/seriallink.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QLabel>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

using namespace orvelo;

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void controlValuesReachMonitorTrend() {
        installRecordingPort();

        Pty controlSide;
        Pty monitorSide;
        QSocketNotifier relay(controlSide.master(), QSocketNotifier::Read);
        connect(&relay, &QSocketNotifier::activated, this,
                [&] { monitorSide.write(controlSide.read()); });

        // Samples 12, 57, 0, 100 from the control cycle.
        setDrawSource([i = 0]() mutable { return QList<double>{0.12, 0.57, 0.0, 0.999}[i++ % 4]; });
        frmPrimero control(testWiring(controlSide.path()));
        frmTemperatura monitor(monitorSide.path());
        QVERIFY(control.MSComm1->portOpen());
        QVERIFY(monitor.MSComm1->portOpen());
        // The test drives the timers, one cycle and one chart tick of each at a time.
        control.Timer1->stop();
        control.DynaPlot1->setTimerEnabled(false);
        monitor.DynaPlot1->setTimerEnabled(false);

        QList<qint16> sent;
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                control.Timer1_Timer();
            sent.append(control.PlotTemp);
            emit control.DynaPlot1->Tick();
            QTRY_COMPARE_WITH_TIMEOUT(monitor.lblRecibe->text(),
                                      QString(9, QLatin1Char(' ')) + QString::number(sent.last()),
                                      5000);
            emit monitor.DynaPlot1->Tick();
        }
        setDrawSource({});

        QCOMPARE(sent, (QList<qint16>{12, 57, 0, 100}));
        QCOMPARE(monitor.ReceivedTemp, qint16(100));
        QList<QPointF> expected;
        for (int i = 0; i < 4; ++i)
            expected.append(QPointF(i, sent[i]));
        QCOMPARE(monitor.trend->TrendCurve->points(), expected);
        QCOMPARE(control.trend->TrendCurve->points(), expected);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "test_endtoend.moc"
