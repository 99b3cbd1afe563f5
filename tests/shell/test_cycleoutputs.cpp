// The shell's wiring of each cycle to the data log and the broker, from the settings: the
// control window feeds both and shows their states; their failures come up once as notices.
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "datalog/logline.h"
#include "mqtt/telemetrypublisher.h"
#include "shell/frmprimero.h"
#include "shell/stationface.h"
#include "shellfixture.h"
#include "station/station.h"
#include "support/filebytes.h"
#include "support/localbroker.h"
#include "support/modalbox.h"
#include "support/mosquittobroker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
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

const QString kSetTopic = QStringLiteral("planta/recinto7/set_points/set");

// The band the control window shows: scroll positions and captions.
QString shownBand() {
    const frmPrimero *w = Windows::instance().existingControl();
    return QStringLiteral("%1..%2 (%3..%4)")
        .arg(w->hscMin->value())
        .arg(w->hscMax->value())
        .arg(w->lblMin->caption(), w->lblMax->caption());
}

struct SetPointsCase {
    QByteArray request;
    QByteArray result;
    QString band;
};
// A request on set_points/set (none: the retained one the controller gets at subscribing),
// the answer and the band the window shows afterwards, in order.
const SetPointsCase kSetPointsCases[] = {
    {QByteArray(),
     R"({"result":"refused","reason":"petición retenida en el broker: no se aplica de )"
     R"(nuevo al reconectar","min_c":-70,"max_c":50})",
     "15..75 (-70..50)"},
    {R"({"min_c":-10,"max_c":30})", R"({"result":"accepted","min_c":-10,"max_c":30})",
     "45..65 (-10..30)"},
    {R"({"min_c":30,"max_c":30})",
     R"({"result":"refused","reason":"el mínimo (30) debe quedar por debajo del )"
     R"j(máximo (30)","min_c":-10,"max_c":30})j",
     "45..65 (-10..30)"},
    {R"({"min_c":-10,"max_c":31})",
     R"({"result":"refused","reason":"el máximo (31) no es un valor de la escala: )"
     R"(grados enteros pares de -100 a 100","min_c":-10,"max_c":30})",
     "45..65 (-10..30)"},
    {R"({"min_c":-10,"max_c":"30"})",
     R"({"result":"refused","reason":"max_c no es un número","min_c":-10,"max_c":30})",
     "45..65 (-10..30)"},
    {"{min_c:0,max_c:10}",
     R"({"result":"refused","reason":"el mensaje no es un objeto JSON","min_c":-10,)"
     R"("max_c":30})",
     "45..65 (-10..30)"},
    {R"({"min_c":0,"max_c":10})" + QByteArray(2000, ' '),
     R"({"result":"refused","reason":"el mensaje pasa de 1024 bytes","min_c":-10,)"
     R"("max_c":30})",
     "45..65 (-10..30)"},
    {R"({"min_c":-100,"max_c":-98})", R"({"result":"accepted","min_c":-100,"max_c":-98})",
     "0..1 (-100..-98)"},
};

// A session of the test's own that hears `filter`; true once it is up.
bool listen(BrokerConnection &session, const QByteArray &filter) {
    session.addSubscription(filter);
    session.start();
    return QTest::qWaitFor([&] { return session.isConnected(); }, 20000);
}

// The log's writer has written what the cycles gave it, and the status lines say so.
void logWritten() {
    QVERIFY(controllerStation().log()->waitForWrites());
}

} // namespace

class TestCycleOutputs : public QObject {
    Q_OBJECT
    ShellFixture shell;

    // Logs in with the test's broker set, as planta/recinto7; true once the session is up.
    bool logInOnBroker(const MosquittoBroker &broker) {
        settings::write(settings::mqtt::kHost, QStringLiteral("127.0.0.1"));
        settings::write(settings::mqtt::kPort, broker.port());
        settings::write(settings::mqtt::kTopic, QStringLiteral("planta/recinto7"));
        shell.logInAsOperator();
        return QTest::qWaitFor(
            [] { return controllerStation().publisher()->connection()->isConnected(); }, 20000);
    }

private slots:
    void initTestCase() { ShellFixture::configureApplication(); }
    void init() {
        for (QLatin1StringView key :
             {settings::datalog::kEnabled, settings::datalog::kFolder, settings::mqtt::kHost,
              settings::mqtt::kPort, settings::mqtt::kTopic, settings::mqtt::kAcceptSetPoints,
              settings::sensor::kSource})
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
        controllerStation().log()->setBeforeWrite([gate, waiting] {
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
            [] { return controllerStation().publisher()->connection()->isConnected(); }, 20000));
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

    // With mqtt/accept_set_points a band from the broker is taken by the control window's loop
    // with the scroll bars' rules, and the bars move; every request is answered on
    // set_points/result, and the retained state shows the band in force.
    void setPointsFromTheBroker() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        BrokerConnection answers(local(broker));
        QSignalSpy results(&answers, &BrokerConnection::messageReceived);
        QVERIFY(listen(answers, "planta/recinto7/set_points/result"));
        // Left retained from some earlier session: not taken when the controller subscribes.
        QVERIFY(broker.publish(kSetTopic, R"({"min_c":0,"max_c":10})", true));

        settings::write(settings::mqtt::kAcceptSetPoints, true);
        QVERIFY(logInOnBroker(broker));
        Windows::instance().existingControl()->Timer1_Timer();

        for (const SetPointsCase &c : kSetPointsCases) {
            const qsizetype before = results.size();
            QTest::qWait(300); // fewer than five a second
            if (!c.request.isEmpty())
                QVERIFY(broker.publish(kSetTopic, c.request));
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), before + 1, 20000);
            QCOMPARE(results.last().at(1).toByteArray(), c.result);
            QCOMPARE(shownBand(), c.band);
            if (c.result.contains("accepted")) { // the band in force, retained
                const QByteArray band = c.result.mid(c.result.indexOf("\"min_c\"")).chopped(1);
                const QString state =
                    broker.retained(QStringLiteral("planta/recinto7/state"), 1).value(0);
                QVERIFY2(state.contains(QString::fromUtf8(band)), qPrintable(state));
            }
        }

        // A burst: at most five a second are looked at, the rest refused unread; every one is
        // answered. Twenty in well under two seconds leave at least ten refused.
        QTest::qWait(1100);
        QByteArray burst;
        for (int i = 0; i < 20; ++i)
            burst +=
                QByteArrayLiteral(R"({"min_c":-50,"max_c":)") + QByteArray::number(i * 2) + "}\n";
        const qsizetype beforeBurst = results.size();
        QProcess pub;
        pub.start(QStringLiteral("mosquitto_pub"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(broker.port()), QStringLiteral("-t"), kSetTopic,
                   QStringLiteral("-l")});
        pub.write(burst);
        pub.closeWriteChannel();
        QVERIFY(pub.waitForFinished(10000) && pub.exitCode() == 0);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), beforeBurst + 20, 20000);
        int refused = 0;
        for (qsizetype i = beforeBurst; i < results.size(); ++i)
            refused += results.at(i).at(1).toByteArray().contains(
                "\"demasiadas peticiones: como mucho 5 por segundo\"");
        QVERIFY2(refused >= 10 && refused < 20, QByteArray::number(refused).constData());

        // With the window closed no control runs: nothing to set, and no band to show.
        QTest::qWait(1100);
        Windows::instance().existingControl()->close();
        QTRY_VERIFY(!Windows::instance().existingControl());
        QVERIFY(broker.publish(kSetTopic, R"({"min_c":-10,"max_c":30})"));
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), qsizetype(std::size(kSetPointsCases)) + 21,
                                  20000);
        QCOMPARE(results.last().at(1).toByteArray(),
                 R"({"result":"refused","reason":"la ventana de control está cerrada: no hay )"
                 R"(control en marcha"})");
    }

    // Off by default: nothing is followed, so a request is neither taken nor answered.
    void setPointsFromTheBrokerAreOffByDefault() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        BrokerConnection answers(local(broker));
        QSignalSpy seen(&answers, &BrokerConnection::messageReceived);
        QVERIFY(listen(answers, "planta/recinto7/set_points/#"));
        QVERIFY(logInOnBroker(broker));
        QVERIFY(broker.publish(kSetTopic, R"({"min_c":-10,"max_c":30})"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 20000); // the request itself
        QTest::qWait(1500);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(shownBand(), QStringLiteral("15..75 (-70..50)"));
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
        QVERIFY(!controllerStation().publisher());
    }
};

QTEST_MAIN(TestCycleOutputs)
#include "test_cycleoutputs.moc"
