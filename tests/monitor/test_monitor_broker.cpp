// The monitor following a controller through a real broker: in this process with the
// publisher beside it, and end to end with the real talvor on an X server of its own.
#include "cyclerecords.h"
#include "frmtemperatura.h"
#include "logline.h"
#include "mosquittobroker.h"
#include "seriallink.h"
#include "settings.h"
#include "statusline.h"
#include "telemetryfollower.h"
#include "telemetrypublisher.h"
#include "trend.h"
#include "trendchart.h"
#include "xserver.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace orvelo;

namespace {

const QString kNine(9, QLatin1Char(' '));
const QString kPrefix = QStringLiteral("planta/recinto3");
const int kWait = 20000;

BrokerOptions local(const MosquittoBroker &broker) {
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = broker.port();
    return o;
}

std::unique_ptr<frmTemperatura> monitorOf(const MosquittoBroker &broker) {
    auto window =
        std::make_unique<frmTemperatura>(new TelemetryFollower(local(broker), kPrefix), QString());
    window->DynaPlot1->setTimerEnabled(false);
    return window;
}

} // namespace

class TestMonitorBroker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { settings::useProgram(settings::kController); }
    void showsWholeDegreesAndSaysWhenTheControllerGoes();
    void endToEndWithTheRealController();
};

void TestMonitorBroker::showsWholeDegreesAndSaysWhenTheControllerGoes() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    auto publisher = std::make_unique<TelemetryPublisher>(local(broker), kPrefix);
    publisher->start();
    auto window = monitorOf(broker);
    QVERIFY(window->MSComm1->device().isEmpty()); // the serial port is left alone
    window->DynaPlot1_Tick();                     // no value yet: nothing charted, not even a 0
    QCOMPARE(window->trend->TrendCount, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        window->lblStatus->status().contains(kPrefix + QStringLiteral(": controlador en línea")),
        kWait);

    // Rounded as the control cycle rounds: ties to even.
    const QList<std::pair<double, QString>> cases{
        {27.4, "27"}, {22.5, "22"}, {23.5, "24"}, {-0.6, "-1"}};
    int second = 0;
    for (const auto &[reading, shown] : cases) {
        publisher->publishCycle(cycleAt(
            QStringLiteral("2026-12-13T04:05:%1Z").arg(++second, 2, 10, QChar(u'0')), reading));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + shown, kWait);
        QCOMPARE(window->ReceivedTemp, shown.toShort());
    }

    window->DynaPlot1_Tick();
    QCOMPARE(window->trend->TrendCount, 1);

    // No good reading: no number, nothing charted; the next good one is charted again.
    publisher->publishCycle(cycleAt(QStringLiteral("2026-12-13T04:05:30Z"), std::nullopt));
    QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + QStringLiteral("----"), kWait);
    window->DynaPlot1_Tick();
    QCOMPARE(window->trend->TrendCount, 1);
    publisher->publishCycle(cycleAt(QStringLiteral("2026-12-13T04:05:31Z"), 30));
    QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + QStringLiteral("30"), kWait);
    window->DynaPlot1_Tick();
    QCOMPARE(window->trend->TrendCount, 2);
    QCOMPARE(window->trend->TrendValues[1], 30.0);

    // Gone: the last value stays on the label, nothing more is charted.
    publisher.reset();
    QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->status().contains(
                                 kPrefix + QStringLiteral(": controlador fuera de línea")),
                             kWait);
    QCOMPARE(window->lblRecibe->text(), kNine + QStringLiteral("30"));
    window->DynaPlot1_Tick();
    QCOMPARE(window->trend->TrendCount, 2);
}

void TestMonitorBroker::endToEndWithTheRealController() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    XServer x;
    QVERIFY(x.start());

    // talvor reads the same settings folder as this test.
    QTemporaryDir dir;
    settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
    settings::write(settings::io::kDevice, dir.filePath(QStringLiteral("ioport")));
    settings::write(settings::mqtt::kHost, QStringLiteral("127.0.0.1"));
    settings::write(settings::mqtt::kPort, broker.port());
    settings::write(settings::mqtt::kTopic, kPrefix);
    QProcess talvor;
    talvor.setProcessEnvironment(x.environment());
    talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    talvor.start(QStringLiteral(TALVOR), {});
    QVERIFY(talvor.waitForStarted());

    auto window = monitorOf(broker);
    QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
    QTRY_VERIFY_WITH_TIMEOUT(
        window->lblStatus->status().contains(kPrefix + QStringLiteral(": controlador en línea")),
        kWait);
    // The controller's samples lie from 0 to 100.
    QTRY_VERIFY_WITH_TIMEOUT(window->lblRecibe->text().startsWith(kNine) &&
                                 window->lblRecibe->text().trimmed().toInt() >= 0 &&
                                 !window->lblRecibe->text().trimmed().isEmpty(),
                             kWait);

    // The controller keeps its own record of the same cycles.
    const QString log = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Orvelo/talvor/") +
                        logFileName(QDateTime::currentDateTimeUtc().date());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > logHeader().size(), kWait);

    // Killed: the broker's last will says so; the last value stays on screen.
    ::kill(pid_t(talvor.processId()), SIGKILL);
    QVERIFY(talvor.waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->status().contains(
                                 kPrefix + QStringLiteral(": controlador fuera de línea")),
                             kWait);
    QVERIFY(window->lblRecibe->text().startsWith(kNine));
}

QTEST_MAIN(TestMonitorBroker)
#include "test_monitor_broker.moc"
