// The monitor following a controller through a real broker: in this process with the
// publisher beside it, and end to end with the real talvor on an X server of its own; with no
// broker set, the real programs do without the MQTT library.
#include "common/settings.h"
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "datalog/logline.h"
#include "monitor/frmtemperatura.h"
#include "mqtt/telemetryfollower.h"
#include "mqtt/telemetrypublisher.h"
#include "support/cyclerecords.h"
#include "support/filebytes.h"
#include "support/localbroker.h"
#include "support/mosquittobroker.h"
#include "support/xserver.h"
#include "trend/seriallink.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace orvelo;

namespace {

const QString kNine(9, QLatin1Char(' '));
const QString kPrefix = QStringLiteral("planta/recinto3");
const int kWait = 20000;

// The MQTT client library and the OpenSSL it brings, as a process has them mapped.
QStringList mqttLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        const QString name = path.section(u'/', -1);
        if ((name.startsWith(QStringLiteral("libmosquitto.")) ||
             name.startsWith(QStringLiteral("libssl.")) ||
             name.startsWith(QStringLiteral("libcrypto."))) &&
            !found.contains(path))
            found << path;
    }
    return found;
}

// One of the real programs, shown on the test's X server.
void startOn(const XServer &x, QProcess &program, const QString &path) {
    program.setProcessEnvironment(x.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(path, {});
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
    void nothingChartedWithoutALiveController_data();
    void nothingChartedWithoutALiveController();
    void ageComesFromTheValuesTime();
    void logKeepsWhatArrives();
    void endToEndWithTheRealController();
    void noBrokerSetNoMqttLibrary();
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

namespace {
enum class Loss { EndsThenLateValue, BrokerStops, GoneBeforeTheMonitor };
}

void TestMonitorBroker::nothingChartedWithoutALiveController_data() {
    QTest::addColumn<Loss>("loss");
    QTest::addColumn<QString>("status"); // what the status line then says
    QTest::newRow("controller ends, a value comes later")
        << Loss::EndsThenLateValue << QStringLiteral(": controlador fuera de línea");
    QTest::newRow("broker gone") << Loss::BrokerStops << QStringLiteral("sin conexión");
    // Its retained status and value arrive together; their order must not matter.
    QTest::newRow("gone before the monitor starts")
        << Loss::GoneBeforeTheMonitor << QStringLiteral(": controlador fuera de línea");
}

// No point is charted while the controller is offline or the broker is away, whatever the
// messages that still arrive, and whatever the order in which they were handed over.
void TestMonitorBroker::nothingChartedWithoutALiveController() {
    QFETCH(Loss, loss);
    QFETCH(QString, status);
    MosquittoBroker broker;
    QVERIFY(broker.start());
    auto publisher = std::make_unique<TelemetryPublisher>(local(broker), kPrefix);
    publisher->start();
    QVERIFY(QTest::qWaitFor([&] { return publisher->connection()->isConnected(); }, kWait));
    publisher->publishCycle(cycleAt(QStringLiteral("2026-12-13T04:05:01Z"), 27));
    int charted = 0;
    if (loss == Loss::GoneBeforeTheMonitor) {
        publisher.reset();
        QTRY_COMPARE_WITH_TIMEOUT(broker.retained(kPrefix + QStringLiteral("/status"), 1),
                                  QStringList{kPrefix + QStringLiteral("/status offline")}, kWait);
    }
    auto window = monitorOf(broker);
    QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + QStringLiteral("27"), kWait);
    if (loss != Loss::GoneBeforeTheMonitor) {
        QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->status().contains(QStringLiteral("en línea")),
                                 kWait);
        window->DynaPlot1_Tick();
        QCOMPARE(window->trend->TrendCount, ++charted);
    }

    if (loss == Loss::EndsThenLateValue) {
        publisher.reset();
        QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->status().contains(status), kWait);
        QVERIFY(broker.publish(kPrefix + QStringLiteral("/temperature"),
                               R"({"time":"2026-12-13T04:05:09Z","value":29,"quality":"good"})"));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + QStringLiteral("29"), kWait);
    } else if (loss == Loss::BrokerStops) {
        broker.stop(true);
    }
    QTRY_VERIFY_WITH_TIMEOUT(window->lblStatus->status().contains(status), kWait);
    for (int tick = 0; tick < 3; ++tick)
        window->DynaPlot1_Tick();
    QCOMPARE(window->trend->TrendCount, charted);
}

// A retained value may be old: the status line counts its age from the value's own time, not
// from its arrival.
void TestMonitorBroker::ageComesFromTheValuesTime() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    const QString twoHoursAgo =
        QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate);
    QVERIFY(broker.publish(kPrefix + QStringLiteral("/status"), "online", true));
    QVERIFY(broker.publish(kPrefix + QStringLiteral("/temperature"),
                           R"({"time":")" + twoHoursAgo.toLatin1() +
                               R"(","value":21,"unit":"°C","quality":"good"})",
                           true));
    auto window = monitorOf(broker);
    QTRY_COMPARE_WITH_TIMEOUT(window->lblRecibe->text(), kNine + QStringLiteral("21"), kWait);
    QVERIFY2(window->lblStatus->status().endsWith(QStringLiteral("último valor hace 2 h 0 min")),
             qPrintable(window->lblStatus->status()));
}

// Each message is a line at its own time, the band and output (not followed here) empty; the
// same message handed over again (retained, at a reconnection) is not a second line, but a
// controller clock set back is logged as it comes.
void TestMonitorBroker::logKeepsWhatArrives() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    QTemporaryDir dir;
    DataLog log(dir.path(), 0);
    auto window = monitorOf(broker);
    window->setLog(&log);
    QTRY_VERIFY_WITH_TIMEOUT(window->follower()->connection()->isConnected(), kWait);
    const QString path = dir.filePath(QStringLiteral("talvor-2026-12-13.csv"));
    QByteArray expected = logHeader();
    const auto send = [&](const char *time, std::optional<double> reading, const char *line) {
        QVERIFY(broker.publish(kPrefix + QStringLiteral("/temperature"),
                               temperatureJson(cycleAt(QString::fromLatin1(time), reading))));
        if (line)
            expected += line;
        // A line that must not come shows as the next one not matching.
        if (line)
            QTRY_COMPARE_WITH_TIMEOUT(readAll(path), expected, kWait);
    };
    send("2026-12-13T04:05:01Z", 27.4, "2026-12-13T04:05:01Z,27.4,good,,,\n");
    send("2026-12-13T04:05:02Z", std::nullopt, "2026-12-13T04:05:02Z,,fault,,,\n");
    send("2026-12-13T04:05:02Z", std::nullopt, nullptr); // the same again
    send("2026-12-13T04:05:00Z", 26, "2026-12-13T04:05:00Z,26,good,,,\n");
    QVERIFY(!log.failing());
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
    startOn(x, talvor, QStringLiteral(TALVOR));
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

    QVERIFY(mqttLibraries(talvor.processId()).join(u' ').contains(QStringLiteral("libmosquitto")));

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

// Each program loads the broker's library only once a broker is set: the controller logged in
// with its cycles running and the monitor showing its window map none of it.
void TestMonitorBroker::noBrokerSetNoMqttLibrary() {
    XServer x;
    QVERIFY(x.start());
    QTemporaryDir dir;
    settings::useProgram(settings::kMonitor);
    settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
    settings::remove(settings::mqtt::kHost);
    QProcess miravel;
    startOn(x, miravel, QStringLiteral(MIRAVEL));
    QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo$")).isEmpty());

    settings::useProgram(settings::kController);
    settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
    const QString card = dir.filePath(QStringLiteral("ioport"));
    QFile(card).open(QIODevice::WriteOnly);
    settings::write(settings::io::kDevice, card);
    settings::write(settings::io::kBase, QStringLiteral("0x300"));
    settings::remove(settings::mqtt::kHost);
    QProcess talvor;
    startOn(x, talvor, QStringLiteral(TALVOR));
    QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
    // The control window is up once its cycles write the output code.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(card).size() >= 0x304, kWait);

    QCOMPARE(mqttLibraries(talvor.processId()), QStringList());
    QCOMPARE(mqttLibraries(miravel.processId()), QStringList());
    QCOMPARE(talvor.state(), QProcess::Running);
    QCOMPARE(miravel.state(), QProcess::Running);
    talvor.terminate();
    miravel.terminate();
    QVERIFY(talvor.waitForFinished(kWait));
    QVERIFY(miravel.waitForFinished(kWait));
}

QTEST_MAIN(TestMonitorBroker)
#include "test_monitor_broker.moc"
