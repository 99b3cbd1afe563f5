#include "cyclerecords.h"
#include "mosquittobroker.h"
#include "telemetryfollower.h"
#include "telemetryjson.h"
#include "telemetrypublisher.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <csignal>

using namespace orvelo;

namespace {

const QString kPrefix = QStringLiteral("orvelo/recinto1");
const int kWait = 20000; // the broker may be slow to come back on a loaded machine

BrokerOptions local(const MosquittoBroker &broker) {
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = broker.port();
    return o;
}

bool waitConnected(BrokerConnection *c) {
    return QTest::qWaitFor([c] { return c->isConnected(); }, kWait);
}

// "topic payload" as mosquitto_sub -v prints it.
QString line(const QString &topic, const QByteArray &payload) {
    return kPrefix + QLatin1Char('/') + topic + QLatin1Char(' ') + QString::fromUtf8(payload);
}

const char *const kChildFlag = "--publish-until-killed";

// The child side of killedPublisherIsOfflineByWill: a controller publishing each 100 ms.
int publishUntilKilled(int port) {
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = port;
    TelemetryPublisher publisher(o, kPrefix);
    publisher.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        publisher.publishCycle(cycleAt(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), 25));
    });
    timer.start(100);
    return QCoreApplication::exec();
}

const char *const kNoLibraryFlag = "--without-library";

// The child side of missingLibraryFailsAndTheProgramGoesOn: a controller whose broker library
// cannot be loaded. Keeps publishing cycles, then prints the status line and the failure.
int publishWithoutLibrary() {
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = 1;
    TelemetryPublisher publisher(o, kPrefix);
    QString failure;
    QObject::connect(&publisher, &TelemetryPublisher::failed,
                     [&](const QString &message) { failure = message; });
    publisher.start();
    if (!QTest::qWaitFor([&] { return !failure.isEmpty(); }, 5000))
        return 2;
    for (int s = 0; s < 3; ++s)
        publisher.publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));
    QTextStream(stdout) << publisher.statusText() << '\n' << failure;
    return publisher.connection()->isConnected() ? 3 : 0;
}

} // namespace

class tst_Broker : public QObject {
    Q_OBJECT
private slots:
    void retainedTopicsAfterConnect();
    void alarmWhenFaultBeginsAndEnds();
    void followerSeesValuesAndSkipsBadPayloads();
    void killedPublisherIsOfflineByWill();
    void brokerRestartReconnectsAndRepublishes();
    void password_data();
    void password();
    void tls_data();
    void tls();
    void missingLibraryFailsAndTheProgramGoesOn_data();
    void missingLibraryFailsAndTheProgramGoesOn();
};

void tst_Broker::retainedTopicsAfterConnect() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    TelemetryPublisher publisher(local(broker), kPrefix);
    publisher.start();
    QVERIFY(waitConnected(publisher.connection()));
    QVERIFY(publisher.statusText().contains(QStringLiteral("conectado, publica en ") + kPrefix));

    publisher.publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:07Z", 31.5, 1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(
        broker.retained(kPrefix + QStringLiteral("/#"), 3),
        (QStringList{line("state", "{\"min_c\":20,\"max_c\":30,\"output\":1,"
                                   "\"seconds_above\":1,\"seconds_below\":0}"),
                     line("status", "online"),
                     line("temperature", "{\"time\":\"2026-12-13T04:05:07Z\",\"value\":31.5,"
                                         "\"unit\":\"°C\",\"quality\":\"good\"}")}),
        kWait);
}

void tst_Broker::alarmWhenFaultBeginsAndEnds() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    // Line-buffered, so that its SUBACK shows before it ends.
    QProcess sub;
    sub.start(QStringLiteral("stdbuf"),
              {"-oL", "mosquitto_sub", "-h", "127.0.0.1", "-p", QString::number(broker.port()),
               "-t", kPrefix + "/alarm", "-q", "1", "-v", "-d", "-C", "2", "-W", "30"});
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += sub.readAllStandardOutput()).contains("SUBACK"), kWait);

    TelemetryPublisher publisher(local(broker), kPrefix);
    publisher.start();
    QVERIFY(waitConnected(publisher.connection()));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:07Z", std::nullopt));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:08Z", std::nullopt));
    QTRY_VERIFY_WITH_TIMEOUT(
        broker.retained(kPrefix + "/temperature", 1).value(0).endsWith("\"quality\":\"fault\"}"),
        kWait);
    publisher.publishCycle(cycleAt("2026-12-13T04:05:09Z", 26));

    QVERIFY(sub.waitForFinished(kWait));
    QStringList alarms;
    for (const QByteArray &l : (out + sub.readAllStandardOutput()).split('\n'))
        if (l.startsWith(kPrefix.toUtf8()))
            alarms += QString::fromUtf8(l);
    QCOMPARE(
        alarms,
        (QStringList{line("alarm", alarmJson(cycleAt("2026-12-13T04:05:07Z", 0).timeUtc, true)),
                     line("alarm", alarmJson(cycleAt("2026-12-13T04:05:09Z", 0).timeUtc, false))}));
}

void tst_Broker::followerSeesValuesAndSkipsBadPayloads() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    auto publisher = std::make_unique<TelemetryPublisher>(local(broker), kPrefix);
    publisher->start();
    QVERIFY(waitConnected(publisher->connection()));
    publisher->publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));

    // A follower that comes later gets the retained value and status at once.
    TelemetryFollower follower(local(broker), kPrefix);
    QSignalSpy values(&follower, &TelemetryFollower::temperatureReceived);
    follower.start();
    QTRY_COMPARE_WITH_TIMEOUT(values.count(), 1, kWait);
    QCOMPARE(values.at(0).at(0).value<TemperatureMessage>().value, std::optional(27.0));
    QTRY_COMPARE_WITH_TIMEOUT(follower.controllerOnline(), std::optional(true), kWait);
    QVERIFY(follower.statusText().endsWith(kPrefix + QStringLiteral(": controlador en línea")));

    // Whatever else lands on the topic is dropped, however long.
    for (const QByteArray &bad :
         {QByteArray("not json"), QByteArray("{\"value\":1e999,\"quality\":\"good\"}"),
          QByteArray(200000, '{'), QByteArray("\xff\xfe\x00", 3)})
        QVERIFY(broker.publish(kPrefix + "/temperature", bad));
    QVERIFY(broker.publish(kPrefix + "/status", "maybe"));
    publisher->publishCycle(cycleAt("2026-12-13T04:05:07Z", 28));
    QTRY_VERIFY_WITH_TIMEOUT(
        values.last().at(0).value<TemperatureMessage>().value == std::optional(28.0), kWait);
    for (const QList<QVariant> &v : values)
        QVERIFY(v.at(0).value<TemperatureMessage>().value.has_value());
    QCOMPARE(follower.controllerOnline(), std::optional(true));

    // A controller that ends properly says so itself.
    publisher.reset();
    QTRY_COMPARE_WITH_TIMEOUT(follower.controllerOnline(), std::optional(false), kWait);
    QVERIFY(
        follower.statusText().endsWith(kPrefix + QStringLiteral(": controlador fuera de línea")));
}

void tst_Broker::killedPublisherIsOfflineByWill() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    TelemetryFollower follower(local(broker), kPrefix);
    follower.start();

    QProcess controller;
    controller.start(QCoreApplication::applicationFilePath(),
                     {kChildFlag, QString::number(broker.port())});
    QVERIFY(controller.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(follower.controllerOnline(), std::optional(true), kWait);

    ::kill(static_cast<pid_t>(controller.processId()), SIGKILL);
    QVERIFY(controller.waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(follower.controllerOnline(), std::optional(false), kWait);
    QCOMPARE(broker.retained(kPrefix + "/status", 1), QStringList{line("status", "offline")});
}

void tst_Broker::brokerRestartReconnectsAndRepublishes() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    TelemetryPublisher publisher(local(broker), kPrefix);
    QSignalSpy failed(&publisher, &TelemetryPublisher::failed);
    publisher.start();
    QVERIFY(waitConnected(publisher.connection()));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));

    broker.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!publisher.connection()->isConnected(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
    QVERIFY(failed.at(0).at(0).toString().contains("127.0.0.1:" + QString::number(broker.port())));
    QVERIFY(publisher.statusText().contains(QStringLiteral("sin conexión")));
    // The cycles go on meanwhile; only the latest is sent on return.
    for (int s = 7; s <= 9; ++s)
        publisher.publishCycle(
            cycleAt(QStringLiteral("2026-12-13T04:05:0%1Z").arg(s), 20 + s, 0, s));
    QTest::qWait(3000); // several refused tries: still one report
    QCOMPARE(failed.count(), 1);

    QVERIFY(broker.start());
    QVERIFY(waitConnected(publisher.connection()));
    QTRY_COMPARE_WITH_TIMEOUT(
        broker.retained(kPrefix + QStringLiteral("/#"), 3),
        (QStringList{line("state", "{\"min_c\":20,\"max_c\":30,\"output\":0,"
                                   "\"seconds_above\":9,\"seconds_below\":0}"),
                     line("status", "online"),
                     line("temperature", "{\"time\":\"2026-12-13T04:05:09Z\",\"value\":29,"
                                         "\"unit\":\"°C\",\"quality\":\"good\"}")}),
        kWait);
    QCOMPARE(failed.count(), 1);
}

void tst_Broker::password_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "talvor" << QByteArray("Xq7-secreto") << true;
    QTest::newRow("wrong") << "talvor" << QByteArray("Xq7-secretO") << false;
    QTest::newRow("anonymous") << "" << QByteArray() << false;
}

void tst_Broker::password() {
    QFETCH(QString, user);
    QFETCH(QByteArray, password);
    QFETCH(bool, accepted);
    MosquittoBroker broker;
    broker.requirePassword(QStringLiteral("talvor"), QStringLiteral("Xq7-secreto"));
    QVERIFY(broker.start());

    // The password reaches the client through its own file.
    const QString file = broker.path(QStringLiteral("talvor.pw"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(password + "\n");
    f.close();
    BrokerOptions o = local(broker);
    o.username = user;
    QCOMPARE(readPasswordFile(file, &o.password), QString());
    QCOMPARE(o.password, password);

    TelemetryPublisher publisher(o, kPrefix);
    QSignalSpy failed(&publisher, &TelemetryPublisher::failed);
    publisher.start();
    if (accepted) {
        QVERIFY(waitConnected(publisher.connection()));
        QVERIFY(publisher.statusText().contains(QStringLiteral("conectado")));
        QCOMPARE(failed.count(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(QStringLiteral("not authorised")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("secret")));
    QVERIFY(!publisher.statusText().contains(QStringLiteral("secret")));
    QVERIFY(!publisher.connection()->isConnected());
}

void tst_Broker::tls_data() {
    QTest::addColumn<bool>("rightCa");
    QTest::newRow("trusted CA") << true;
    QTest::newRow("unknown CA") << false;
}

void tst_Broker::tls() {
    QFETCH(bool, rightCa);
    MosquittoBroker broker;
    broker.requireTls();
    QVERIFY(broker.start());
    BrokerOptions o = local(broker);
    o.tls = true;
    o.caFile = rightCa ? broker.caFile() : broker.otherCaFile();

    TelemetryPublisher publisher(o, kPrefix);
    QSignalSpy failed(&publisher, &TelemetryPublisher::failed);
    publisher.start();
    if (!rightCa) {
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
        QVERIFY2(
            failed.at(0).at(0).toString().contains(QStringLiteral("certificate verify failed")),
            qPrintable(failed.at(0).at(0).toString()));
        QVERIFY(!publisher.connection()->isConnected());
        return;
    }
    QVERIFY(waitConnected(publisher.connection()));
    publisher.publishCycle(cycleAt("2026-12-13T04:05:06Z", 27));
    TelemetryFollower follower(o, kPrefix);
    QSignalSpy values(&follower, &TelemetryFollower::temperatureReceived);
    follower.start();
    QTRY_COMPARE_WITH_TIMEOUT(values.count(), 1, kWait);
    QCOMPARE(values.at(0).at(0).value<TemperatureMessage>().value, std::optional(27.0));
}

void tst_Broker::missingLibraryFailsAndTheProgramGoesOn_data() {
    QTest::addColumn<QString>("standIn"); // a library copied in its place; empty: an empty file
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a library") << QString() << QStringLiteral("file too short");
    QTest::newRow("not libmosquitto")
        << QStringLiteral("libgcc_s.so.1") << QStringLiteral("le falta mosquitto_lib_init (");
}

// A library that is missing or is not libmosquitto fails the broker as any other broker
// failure does, naming the library and the loader's reason, and the program goes on.
void tst_Broker::missingLibraryFailsAndTheProgramGoesOn() {
    QFETCH(QString, standIn);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral("libmosquitto.so.1")));
    QVERIFY(library.open(QIODevice::WriteOnly));
    if (!standIn.isEmpty()) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QString path;
        for (const QByteArray &line : maps.readAll().split('\n'))
            if (line.endsWith('/' + standIn.toLatin1()))
                path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        QFile from(path);
        QVERIFY2(from.open(QIODevice::ReadOnly), qPrintable(standIn));
        library.write(from.readAll());
    }
    library.close();

    QProcess controller;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
    controller.setProcessEnvironment(env);
    controller.start(QCoreApplication::applicationFilePath(), {kNoLibraryFlag});
    QVERIFY(controller.waitForFinished(kWait));
    const QString out = QString::fromUtf8(controller.readAllStandardOutput());
    QCOMPARE(controller.exitStatus(), QProcess::NormalExit);
    QVERIFY2(controller.exitCode() == 0, qPrintable(out));
    const QStringList texts = {out.section(u'\n', 0, 0), out.section(u'\n', 1)};
    for (const QString &text : texts) {
        QVERIFY2(text.contains(QStringLiteral("127.0.0.1:1")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("libmosquitto.so.1")), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
    }
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return publishUntilKilled(QString::fromLocal8Bit(argv[2]).toInt());
    if (argc == 2 && qstrcmp(argv[1], kNoLibraryFlag) == 0)
        return publishWithoutLibrary();
    tst_Broker test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_broker.moc"
