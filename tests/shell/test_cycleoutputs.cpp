// The shell's wiring of each cycle to the data log and the broker, from the settings: the
// control window feeds both and shows their states; their failures come up once as notices.
#include "cycleoutputs.h"
#include "datalog.h"
#include "filebytes.h"
#include "frmprimero.h"
#include "logline.h"
#include "modalbox.h"
#include "mosquittobroker.h"
#include "shellfixture.h"
#include "statusline.h"
#include "telemetrypublisher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace orvelo;

namespace {

StatusLine *line(const QString &name) {
    frmPrimero *w = Windows::instance().existingControl();
    return w ? w->findChild<StatusLine *>(name) : nullptr;
}

QString todaysLog(const QString &folder) {
    return folder + u'/' + logFileName(QDateTime::currentDateTimeUtc().date());
}

// The log's writer has written what the cycles gave it, and the status lines say so.
void logWritten() {
    QVERIFY(CycleOutputs::instance().log()->waitForWrites());
}

} // namespace

class TestCycleOutputs : public QObject {
    Q_OBJECT
    ShellFixture shell;

private slots:
    void initTestCase() { ShellFixture::configureApplication(); }
    void init() {
        for (QLatin1StringView key :
             {settings::datalog::kEnabled, settings::datalog::kFolder, settings::mqtt::kHost,
              settings::mqtt::kPort, settings::mqtt::kTopic, settings::sensor::kSource})
            settings::remove(key);
        QDir(settings::datalog::defaultFolder()).removeRecursively();
        shell.start();
    }
    void cleanup() {
        for (QMessageBox *box : openBoxes())
            box->close();
        shell.stop();
    }

    void eachCycleIsLoggedInTheDataFolderAcrossReopenings() {
        shell.logInAsOperator();
        frmPrimero *control = Windows::instance().existingControl();
        QVERIFY(control);
        const QString path = todaysLog(settings::datalog::defaultFolder());
        control->Timer1_Timer();
        logWritten();
        QCOMPARE(line(QStringLiteral("lblLog"))->status(),
                 QStringLiteral("Registro de datos: ") + path);
        QVERIFY(!line(QStringLiteral("lblBroker"))); // no broker set up: no line for it

        // A reopened control window goes on in the same file.
        control->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Windows::instance().showControl();
        Windows::instance().existingControl()->Timer1_Timer();
        logWritten();
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 4); // header, two cycles, the last line end
        QCOMPARE(lines.at(0) + '\n', logHeader());
        // The set points of a fresh load: -70 and 50.
        const QRegularExpression cycle(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ,[-0-9.]+,good,-70,50,[012]$"));
        QVERIFY2(cycle.match(QString::fromLatin1(lines.at(1))).hasMatch(), lines.at(1));
        QVERIFY2(cycle.match(QString::fromLatin1(lines.at(2))).hasMatch(), lines.at(2));
    }

    void logDisabledWritesNothingAndSaysSo() {
        settings::write(settings::datalog::kEnabled, false);
        shell.logInAsOperator();
        Windows::instance().existingControl()->Timer1_Timer();
        QCOMPARE(line(QStringLiteral("lblLog"))->status(),
                 QStringLiteral("Registro de datos: desactivado (log/enabled)"));
        QVERIFY(!QFileInfo::exists(todaysLog(settings::datalog::defaultFolder())));
    }

    void missingLogFolderIsOneNoticeAndTheCycleGoesOn() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("usb/registro"));
        settings::write(settings::datalog::kFolder, folder);
        shell.logInAsOperator();
        frmPrimero *control = Windows::instance().existingControl();
        const qsizetype writes = shell.port->writes.size();
        for (int i = 0; i < 3; ++i)
            control->Timer1_Timer();
        QCOMPARE(shell.port->writes.size(), writes + 3); // the card still gets every code
        QTRY_COMPARE(openBoxes(QStringLiteral("logFailureBox")).size(), 1);
        QVERIFY(openBoxes(QStringLiteral("logFailureBox")).at(0)->text().contains(folder));
        QVERIFY(line(QStringLiteral("lblLog"))->status().contains(QStringLiteral("no se puede")));

        // The folder comes back: logging resumes by itself, no second box.
        QVERIFY(QDir().mkpath(folder));
        control->Timer1_Timer();
        logWritten();
        QCOMPARE(line(QStringLiteral("lblLog"))->status(),
                 QStringLiteral("Registro de datos: ") + todaysLog(folder));
        QCOMPARE(openBoxes(QStringLiteral("logFailureBox")).size(), 1);
    }

    // A log on a disk that does not answer: the card gets every cycle's code, the lines the
    // queue cannot hold are dropped and counted on the log's status line, one notice.
    void hungLogDiskNeverHoldsTheCycle() {
        shell.logInAsOperator();
        frmPrimero *control = Windows::instance().existingControl();
        logWritten();
        auto gate = std::make_shared<QSemaphore>();
        auto waiting = std::make_shared<std::atomic<int>>(0);
        CycleOutputs::instance().log()->setBeforeWrite([gate, waiting] {
            ++*waiting;
            (void)gate->tryAcquire(1, 20000);
        });
        // No event is handled until the end, so no timer adds a cycle of its own.
        const qsizetype writes = shell.port->writes.size();
        control->Timer1_Timer();
        QElapsedTimer held;
        held.start();
        while (waiting->load() == 0 && held.elapsed() < 10000)
            QThread::msleep(1);
        QCOMPARE(waiting->load(), 1);              // the writer is stuck on this cycle's line
        const int more = DataLog::kQueueLines + 3; // the queue, then three dropped
        for (int i = 0; i < more; ++i)
            control->Timer1_Timer();
        QCOMPARE(shell.port->writes.size(), writes + 1 + more);
        const QString path = todaysLog(settings::datalog::defaultFolder());
        QCOMPARE(line(QStringLiteral("lblLog"))->status(),
                 QStringLiteral("Registro de datos: el disco no responde al escribir %1; 3 "
                                "líneas descartadas")
                     .arg(path));
        gate->release(1000);
        logWritten();
        QCOMPARE(line(QStringLiteral("lblLog"))->status(),
                 QStringLiteral("Registro de datos: %1 (3 líneas descartadas)").arg(path));
        QTRY_COMPARE(openBoxes(QStringLiteral("logFailureBox")).size(), 1);
    }

    void cyclesArePublishedToTheBroker() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        settings::write(settings::mqtt::kHost, QStringLiteral("127.0.0.1"));
        settings::write(settings::mqtt::kPort, broker.port());
        settings::write(settings::mqtt::kTopic, QStringLiteral("planta/recinto7"));
        shell.logInAsOperator();
        QTRY_COMPARE_WITH_TIMEOUT(
            line(QStringLiteral("lblBroker"))->status(),
            QStringLiteral("Broker MQTT 127.0.0.1:%1: conectado, publica en planta/recinto7")
                .arg(broker.port()),
            20000);
        Windows::instance().existingControl()->Timer1_Timer();
        QTRY_VERIFY_WITH_TIMEOUT(broker.retained(QStringLiteral("planta/recinto7/temperature"), 1)
                                     .value(0)
                                     .contains(QStringLiteral("\"quality\":\"good\"")),
                                 20000);
    }

    void aCycleWithoutAReadingIsLoggedAndPublishedAsAFault() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        QTemporaryDir dir;
        settings::write(settings::sensor::kSource,
                        QStringLiteral("file:") + dir.filePath(QStringLiteral("missing")));
        settings::write(settings::mqtt::kHost, QStringLiteral("127.0.0.1"));
        settings::write(settings::mqtt::kPort, broker.port());
        settings::write(settings::mqtt::kTopic, QStringLiteral("planta/recinto7"));
        shell.logInAsOperator();
        QVERIFY(QTest::qWaitFor(
            [] { return CycleOutputs::instance().publisher()->connection()->isConnected(); },
            20000));
        Windows::instance().existingControl()->Timer1_Timer();
        logWritten();

        const QByteArray log = readAll(todaysLog(settings::datalog::defaultFolder()));
        QVERIFY2(log.endsWith(",,fault,-70,50,0\n"), log.right(60).constData());
        QTRY_VERIFY_WITH_TIMEOUT(
            broker.retained(QStringLiteral("planta/recinto7/temperature"), 1)
                .value(0)
                .endsWith(QStringLiteral(",\"unit\":\"°C\",\"quality\":\"fault\"}")),
            20000);
        QVERIFY(!broker.retained(QStringLiteral("planta/recinto7/temperature"), 1)
                     .value(0)
                     .contains(QStringLiteral("value")));
    }

    void unusableBrokerSettingIsNamedOnce_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("port") << QString(settings::mqtt::kPort) << "18830000";
        QTest::newRow("topic with a wildcard") << QString(settings::mqtt::kTopic) << "planta/#";
    }

    void unusableBrokerSettingIsNamedOnce() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        settings::write(settings::mqtt::kHost, QStringLiteral("127.0.0.1"));
        settings::write(key, value);
        shell.logInAsOperator();
        QTRY_COMPARE(openBoxes(QStringLiteral("brokerSettingsBox")).size(), 1);
        const QString text = openBoxes(QStringLiteral("brokerSettingsBox")).at(0)->text();
        QVERIFY2(text.contains(key + QStringLiteral(" = «") + value + QStringLiteral("»")),
                 qPrintable(text));
        QVERIFY(line(QStringLiteral("lblBroker"))->status().contains(QStringLiteral("no se usa")));
        QVERIFY(!CycleOutputs::instance().publisher());
    }
};

QTEST_MAIN(TestCycleOutputs)
#include "test_cycleoutputs.moc"
