#include "mqtt/telemetryfollower.h"
#include "mqtt/telemetryjson.h"
#include "mqtt/telemetrypublisher.h"
#include "support/cyclerecords.h"
#include "support/localbroker.h"
#include "support/mosquittobroker.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>

using namespace orvelo;

namespace {

const QString kPrefix = QStringLiteral("orvelo/recinto1");
const int kWait = 20000; // the broker may be slow to come back on a loaded machine

bool waitConnected(BrokerConnection *c) {
    return QTest::qWaitFor([c] { return c->isConnected(); }, kWait);
}

// mosquitto_pub with these arguments, from outside as any client could; stdin, when given, is
// written and closed. Blocks this thread (and so its event loop) until the client ends.
bool publishWith(const MosquittoBroker &broker, const QStringList &args,
                 const QByteArray &stdinBytes = {}) {
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              QStringList{"-h", "127.0.0.1", "-p", QString::number(broker.port())} + args);
    if (!stdinBytes.isEmpty())
        pub.write(stdinBytes);
    pub.closeWriteChannel();
    return pub.waitForFinished(kWait) && pub.exitCode() == 0;
}

// The received messages as "topic payload".
QStringList received(const QSignalSpy &spy) {
    QStringList out;
    for (const QList<QVariant> &m : spy)
        out += m.at(0).toString() + u' ' + m.at(1).toString();
    return out;
}

// Waits until the receiver whose messages `spy` records has its subscription to `topic` in
// place (however long the broker takes to acknowledge it), then forgets what it received. The
// probe is retained: it reaches the receiver once, whether the subscription comes before it or
// after.
bool waitSubscribed(const MosquittoBroker &broker, QSignalSpy &spy, const QString &topic) {
    if (!publishWith(broker, {"-t", topic, "-m", "probe", "-r"}))
        return false;
    const bool got = QTest::qWaitFor(
        [&] { return received(spy).contains(topic + QStringLiteral(" probe")); }, kWait);
    spy.clear();
    return got;
}

// Starts `receiver`, whose messages `spy` records, and waits until it is connected with its
// subscriptions in place (`probe`: a topic they cover).
bool startSubscribed(const MosquittoBroker &broker, BrokerConnection &receiver, QSignalSpy &spy,
                     const QString &probe) {
    receiver.start();
    return waitConnected(&receiver) && waitSubscribed(broker, spy, probe);
}

// "0\n1\n...", `count` lines for mosquitto_pub -l.
QByteArray numberedLines(int count) {
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray::number(i) + '\n';
    return lines;
}

// Peak resident memory of this process since the last resetPeak(), in kB.
qint64 residentKb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(field))
            return l.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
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
    void messagesInArrivalOrderWithWildcards();
    void floodKeepsTheNewestInOrderAndCounts();
    void handedOverInBatchesWholeAndInOrder();
    void halfFullQueueHandedOverWithoutWaiting();
    void oversizedMessageIsWithheldByTheBroker();
    void destroyedWhileMessagesPourIn();
    void password_data();
    void password();
    void passwordFileMode_data();
    void passwordFileMode();
    void tls_data();
    void tls();
    void missingLibraryFailsAndTheProgramGoesOn_data();
    void missingLibraryFailsAndTheProgramGoesOn();
    void pluginThatCannotLoad_data();
    void pluginThatCannotLoad();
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

    // Whatever else lands on the topic is dropped, however long (a good value padded past
    // the cap included).
    for (const QByteArray &bad :
         {QByteArray("not json"), QByteArray("{\"value\":1e999,\"quality\":\"good\"}"),
          QByteArray("{\"value\":29,\"quality\":\"good\"" + QByteArray(2000, ' ') + '}'),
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

// Messages reach the receiver one by one in the order they arrived, whatever their topics, and
// wildcard subscriptions deliver each with its own topic. They are published while this
// thread is busy, so that all of them wait in the queue together.
void tst_Broker::messagesInArrivalOrderWithWildcards() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    BrokerConnection receiver(local(broker));
    receiver.addSubscription("planta/+/status");
    receiver.addSubscription("planta/+/temperature");
    QSignalSpy spy(&receiver, &BrokerConnection::messageReceived);
    receiver.start();
    BrokerConnection sender(local(broker));
    sender.start();
    QVERIFY(waitConnected(&receiver));
    QVERIFY(waitConnected(&sender));
    QVERIFY(waitSubscribed(broker, spy, QStringLiteral("planta/probe/temperature")));

    const QList<std::pair<QByteArray, QByteArray>> sent{
        {"planta/a/temperature", "1"}, {"planta/b/temperature", "2"}, {"planta/a/status", "3"},
        {"planta/a/temperature", "4"}, {"planta/a/state", "5"},       {"planta/c/status", "6"},
        {"planta/a/status", "7"},      {"planta/a/temperature", "8"}};
    QStringList expected;
    for (const auto &[topic, payload] : sent) {
        QVERIFY(sender.publish(topic, payload, 0, false));
        if (!topic.endsWith("/state"))
            expected += QString::fromUtf8(topic + ' ' + payload);
    }
    QThread::msleep(1500);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), expected.size(), kWait);
    QCOMPARE(received(spy), expected);
    QCOMPARE(receiver.droppedMessages(), 0u);
}

// Under a flood that the GUI thread does not keep up with, the queue keeps its newest
// messages in order and counts the others.
void tst_Broker::floodKeepsTheNewestInOrderAndCounts() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    BrokerOptions o = local(broker);
    o.maxQueuedMessages = 50;
    BrokerConnection receiver(o);
    receiver.addSubscription("flood");
    QSignalSpy spy(&receiver, &BrokerConnection::messageReceived);
    QVERIFY(startSubscribed(broker, receiver, spy, QStringLiteral("flood")));

    const int total = 2000;
    QVERIFY(publishWith(broker, {"-t", "flood", "-l"}, numberedLines(total)));
    QElapsedTimer waited;
    waited.start();
    while (receiver.droppedMessages() < quint64(total - 50) && waited.elapsed() < kWait)
        QThread::msleep(20); // no event is handled meanwhile
    QCOMPARE(receiver.droppedMessages(), quint64(total - 50));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 50, kWait);
    QStringList expected;
    for (int i = total - 50; i < total; ++i)
        expected += QStringLiteral("flood %1").arg(i);
    QCOMPARE(received(spy), expected);
}

// With batchMs, messages that keep coming are handed over together, every one of them and in
// order; once they stop, a message that comes later is handed over too.
void tst_Broker::handedOverInBatchesWholeAndInOrder() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    BrokerOptions o = local(broker);
    o.batchMs = 200;
    o.maxQueuedMessages = 5000;
    BrokerConnection receiver(o);
    receiver.addSubscription("flood/#");
    QSignalSpy spy(&receiver, &BrokerConnection::messageReceived);
    QVERIFY(startSubscribed(broker, receiver, spy, QStringLiteral("flood/probe")));

    const int total = 2000;
    QStringList expected;
    for (int i = 0; i < total; ++i)
        expected += QStringLiteral("flood/a %1").arg(i);
    QVERIFY(publishWith(broker, {"-t", "flood/a", "-l"}, numberedLines(total)));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), total, kWait);
    QCOMPARE(received(spy), expected);
    QCOMPARE(receiver.droppedMessages(), 0u);
    QVERIFY(publishWith(broker, {"-t", "flood/b", "-m", "later"}));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), total + 1, kWait);
    QCOMPARE(received(spy).last(), QStringLiteral("flood/b later"));
}

// However long the batches, a queue half full is handed over at once: a burst (every retained
// topic at connecting) is not held until it overflows.
void tst_Broker::halfFullQueueHandedOverWithoutWaiting() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    BrokerOptions o = local(broker);
    o.batchMs = 3600 * 1000;
    o.maxQueuedMessages = 4000;
    BrokerConnection receiver(o);
    receiver.addSubscription("flood/#");
    QSignalSpy spy(&receiver, &BrokerConnection::messageReceived);
    // The probe handed over, what comes next is held for an hour.
    QVERIFY(startSubscribed(broker, receiver, spy, QStringLiteral("flood/probe")));
    QVERIFY(publishWith(broker, {"-t", "flood/a", "-l"}, numberedLines(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 2000, kWait);
    QCOMPARE(received(spy).first(), QStringLiteral("flood/a 0"));
    QCOMPARE(receiver.droppedMessages(), 0u);
}

// A message far larger than any the programs use never reaches the process: the session
// tells the broker its largest packet, and the broker withholds it.
void tst_Broker::oversizedMessageIsWithheldByTheBroker() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    const QString big = broker.path(QStringLiteral("big"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray chunk(1 << 20, 'x');
        for (int i = 0; i < 32; ++i)
            f.write(chunk);
    }
    BrokerConnection receiver(local(broker));
    receiver.addSubscription("orvelo/#");
    QSignalSpy spy(&receiver, &BrokerConnection::messageReceived);
    receiver.start();
    QVERIFY(waitConnected(&receiver));
    QVERIFY(waitSubscribed(broker, spy, QStringLiteral("orvelo/probe/temperature")));

    if (!resetPeak())
        QSKIP("this kernel cannot reset the peak resident memory");
    const qint64 before = residentKb("VmRSS:");
    QVERIFY(publishWith(broker, {"-t", "orvelo/x/temperature", "-f", big}));
    QVERIFY(publishWith(broker, {"-t", "orvelo/x/temperature", "-m", "small"}));
    QTRY_COMPARE_WITH_TIMEOUT(received(spy), QStringList{"orvelo/x/temperature small"}, kWait);
    const qint64 peak = residentKb("VmHWM:");
    QVERIFY2(peak - before < 8 * 1024,
             qPrintable(QStringLiteral("peak %1 kB over %2 kB").arg(peak - before).arg(before)));
}

// Destroyed while messages keep its network thread busy, the session says goodbye before that
// thread may destroy the handle. A fault here is a use after free, which the sanitizer build
// reports; the plain build may pass by luck.
void tst_Broker::destroyedWhileMessagesPourIn() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    QProcess flood;
    flood.start(QStringLiteral("mosquitto_pub"),
                {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-t", "flood", "-m", "x",
                 "--repeat", "100000000"});
    QVERIFY(flood.waitForStarted());
    for (int round = 0; round < 20; ++round) {
        auto receiver = std::make_unique<BrokerConnection>(local(broker));
        receiver->addSubscription("flood");
        QSignalSpy spy(receiver.get(), &BrokerConnection::messageReceived);
        receiver->start();
        QVERIFY(waitConnected(receiver.get()));
        QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0, kWait);
        receiver.reset();
    }
    flood.kill();
    flood.waitForFinished();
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
    QCOMPARE(::chmod(qPrintable(file), 0600), 0);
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
    QVERIFY2(message.contains(QStringLiteral("Not authorized")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("secret")));
    QVERIFY(!publisher.statusText().contains(QStringLiteral("secret")));
    QVERIFY(!publisher.connection()->isConnected());
}

void tst_Broker::passwordFileMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal"); // empty: the password is read
    QTest::newRow("owner only") << 0600 << QString();
    QTest::newRow("owner reads") << 0400 << QString();
    QTest::newRow("group reads") << 0640 << QStringLiteral("0640");
    QTest::newRow("others read") << 0604 << QStringLiteral("0604");
    QTest::newRow("everybody") << 0644 << QStringLiteral("0644");
}

// A password file that other users can read is refused, naming the file and its mode.
void tst_Broker::passwordFileMode() {
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broker.pw"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Xq7-secreto\n");
    f.close();
    QCOMPARE(::chmod(qPrintable(file), mode_t(mode)), 0);
    QByteArray password;
    const QString reason = readPasswordFile(file, &password);
    if (refusal.isEmpty()) {
        QCOMPARE(reason, QString());
        QCOMPARE(password, QByteArray("Xq7-secreto"));
        return;
    }
    QVERIFY2(reason.contains(refusal) && reason.contains(file), qPrintable(reason));
    QVERIFY(password.isEmpty());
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
    // A library copied in its place (a path, or the name of one this process has loaded);
    // empty: an empty file.
    QTest::addColumn<QString>("standIn");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a library") << QString() << QStringLiteral("file too short");
    QTest::newRow("not libmosquitto")
        << QStringLiteral("libgcc_s.so.1") << QStringLiteral("' not found (required by ");
    QTest::newRow("older than 2.0")
        << QStringLiteral(OLD_MOSQUITTO)
        << QStringLiteral("es la versión 1.6.15; se necesita la 2.0 o posterior");
}

// A library that is missing or is not libmosquitto fails the broker as any other broker
// failure does, naming the library and the loader's reason, and the program goes on.
void tst_Broker::missingLibraryFailsAndTheProgramGoesOn() {
    QFETCH(QString, standIn);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile library(dir.filePath(QStringLiteral(MOSQUITTO_SONAME)));
    QVERIFY(library.open(QIODevice::WriteOnly));
    if (!standIn.isEmpty()) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QString path = standIn.startsWith(u'/') ? standIn : QString();
        for (const QByteArray &line : maps.readAll().split('\n'))
            if (path.isEmpty() && line.endsWith('/' + standIn.toLatin1()))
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
        QVERIFY2(text.contains(QStringLiteral(MOSQUITTO_SONAME)), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
    }
}

void tst_Broker::pluginThatCannotLoad_data() {
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/orvelo-mqtt.so")
                             << QStringLiteral("no existe");
    QTest::newRow("not a plugin") << QStringLiteral("notelf/orvelo-mqtt.so")
                                  << QStringLiteral("no es un complemento de Qt válido");
    QTest::newRow("another version") << QStringLiteral("other/orvelo-mqtt.so")
                                     << QStringLiteral("es de otra versión del programa");
}

// A broker client plugin that cannot serve fails the broker as any other broker failure does,
// naming the plugin and the reason; one of another version or no plugin at all is refused from
// its metadata, never mapped.
void tst_Broker::pluginThatCannotLoad() {
    QFETCH(QString, plugin);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (!plugin.startsWith(u'/')) {
        plugin = dir.filePath(plugin);
        QVERIFY(QDir().mkpath(QFileInfo(plugin).path()));
        if (plugin.contains(QStringLiteral("/other/"))) {
            QVERIFY(QFile::copy(QStringLiteral(OTHER_VERSION_MODULE), plugin));
        } else {
            QFile text(plugin);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(200, 'x'));
        }
    }
    BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = 1;
    BrokerConnection connection(o, plugin);
    QSignalSpy failed(&connection, &BrokerConnection::failed);
    connection.start();
    const QString said =
        QStringLiteral("no se puede cargar el módulo MQTT %1: %2").arg(plugin, reason);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(),
             QStringLiteral("No se puede usar el broker MQTT 127.0.0.1:1: %1.\n\nEl programa "
                            "sigue funcionando sin el broker.")
                 .arg(said));
    QCOMPARE(connection.statusText(), QStringLiteral("Broker MQTT 127.0.0.1:1: ") + said);
    QVERIFY(!connection.isConnected());
    QVERIFY(!connection.publish("t", "p", 0, false));
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(!maps.readAll().contains(plugin.toUtf8()));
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
