// The README's broker examples as they are written there: its ACL, on a real mosquitto, lets each
// controller publish its own discovery configs and no other controller's, whatever characters
// its name has; its Home Assistant template, rendered by Jinja, gives the reading, or on a fault
// None without touching the value the message lacks.
#include "mqtt/discovery.h"
#include "mqtt/telemetryjson.h"
#include "mqtt/telemetrypublisher.h"
#include "support/cyclerecords.h"
#include "support/localbroker.h"
#include "support/mosquittobroker.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace orvelo;

namespace {

const int kWait = 30000;

QByteArray readme() {
    QFile f(QStringLiteral(ORVELO_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read README.md");
    return f.readAll();
}

// The README's fenced block whose first line starts with `head`, without the fences.
QByteArray readmeBlock(const QByteArray &head) {
    const QByteArray text = readme();
    const qsizetype at = text.indexOf("```\n" + head);
    if (at < 0)
        qFatal("README.md has no block beginning with %s", head.constData());
    const qsizetype start = at + 4;
    return text.mid(start, text.indexOf("\n```", start) + 1 - start);
}

// The users the README's ACL names, each with a password.
const QStringList kUsers{QStringLiteral("recinto7"), QStringLiteral("horno_2"),
                         QStringLiteral("homeassistant")};
QByteArray passwordOf(const QString &user) {
    return "clave-" + user.toUtf8();
}

BrokerOptions as(const MosquittoBroker &broker, const QString &user) {
    BrokerOptions o = local(broker);
    o.username = user;
    o.password = passwordOf(user);
    return o;
}

QStringList clientArgs(const MosquittoBroker &broker, const QString &user) {
    return {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
            QStringLiteral("-p"), QString::number(broker.port()),
            QStringLiteral("-u"), user,
            QStringLiteral("-P"), QString::fromUtf8(passwordOf(user))};
}

// The retained configs Home Assistant's user sees, as sorted "topic payload" lines: up to
// `count` of them, waiting a second at most (a test waiting for them asks again).
QStringList retainedConfigs(const MosquittoBroker &broker, int count) {
    QProcess sub;
    sub.start(QStringLiteral("mosquitto_sub"),
              clientArgs(broker, QStringLiteral("homeassistant")) +
                  QStringList{QStringLiteral("-t"), QStringLiteral("homeassistant/+/+/+/config"),
                              QStringLiteral("-v"), QStringLiteral("-C"), QString::number(count),
                              QStringLiteral("-W"), QStringLiteral("1"),
                              QStringLiteral("--retained-only")});
    sub.waitForFinished(kWait);
    QStringList lines = QString::fromUtf8(sub.readAllStandardOutput()).split(u'\n');
    lines.removeAll(QString());
    lines.sort();
    return lines;
}

QStringList expectedConfigs(const QStringList &controllers) {
    QStringList lines;
    for (const QString &name : controllers)
        for (const DiscoveryMessage &m :
             discoveryConfigs(QStringLiteral("homeassistant"), QStringLiteral("orvelo/") + name))
            lines += QString::fromUtf8(m.topic + ' ' + m.payload);
    lines.sort();
    return lines;
}

// Publishes as `user` with QoS 1: when it returns, the broker has taken or refused it.
bool publishAs(const MosquittoBroker &broker, const QString &user, const QString &topic,
               const QByteArray &payload, bool retain) {
    QStringList args =
        clientArgs(broker, user) + QStringList{QStringLiteral("-V"), QStringLiteral("5"),
                                               QStringLiteral("-q"), QStringLiteral("1"),
                                               QStringLiteral("-t"), topic,
                                               QStringLiteral("-m"), QString::fromUtf8(payload)};
    if (retain)
        args += QStringLiteral("-r");
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"), args);
    return pub.waitForFinished(kWait) && pub.exitCode() == 0;
}

} // namespace

class TestReadmeBroker : public QObject {
    Q_OBJECT
private slots:
    void discoveryAclKeepsEachControllerToItsOwnConfigs();
    void climateTemplate_data();
    void climateTemplate();
};

void TestReadmeBroker::discoveryAclKeepsEachControllerToItsOwnConfigs() {
    MosquittoBroker broker;
    for (const QString &user : kUsers)
        broker.requirePassword(user, QString::fromUtf8(passwordOf(user)));
    broker.useAcl(
        readmeBlock(
            "# /etc/mosquitto/orvelo.acl: a controller writes only under orvelo/<its user>") +
        readmeBlock("# /etc/mosquitto/orvelo.acl, added"));
    QVERIFY(broker.start());

    // Each controller under its own user, one of them with a name the id spells otherwise.
    TelemetryPublisher recinto(as(broker, QStringLiteral("recinto7")),
                               QStringLiteral("orvelo/recinto7"));
    TelemetryPublisher horno(as(broker, QStringLiteral("horno_2")),
                             QStringLiteral("orvelo/horno_2"));
    for (TelemetryPublisher *p : {&recinto, &horno}) {
        p->setDiscovery(QStringLiteral("homeassistant"));
        p->start();
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        recinto.connection()->isConnected() && horno.connection()->isConnected(), kWait);
    const QStringList genuine =
        expectedConfigs({QStringLiteral("recinto7"), QStringLiteral("horno_2")});
    // (qWaitFor, not QTRY: each look takes up to a second, and QTRY counts looks, not time.)
    QStringList seen;
    if (!QTest::qWaitFor([&] { return (seen = retainedConfigs(broker, 6)) == genuine; }, kWait))
        QCOMPARE(seen, genuine);

    // Neither writes over the other's configs.
    const QList<QPair<QString, QString>> forgeries{
        {QStringLiteral("horno_2"), QStringLiteral("orvelo/recinto7")},
        {QStringLiteral("recinto7"), QStringLiteral("orvelo/horno_2")},
    };
    for (const auto &[user, victim] : forgeries)
        for (const DiscoveryMessage &m : discoveryConfigs(QStringLiteral("homeassistant"), victim))
            QVERIFY(publishAs(broker, user, QString::fromUtf8(m.topic), "{\"forged\":true}", true));
    QCOMPARE(retainedConfigs(broker, 6), genuine);

    // Each reads Home Assistant's status: "online" brings its configs again, as fresh messages.
    QProcess fresh;
    fresh.start(
        QStringLiteral("mosquitto_sub"),
        clientArgs(broker, QStringLiteral("homeassistant")) +
            QStringList{QStringLiteral("-t"),
                        QStringLiteral("homeassistant/+/orvelo_orvelo_2Fhorno_5F2/+/config"),
                        QStringLiteral("-R"), QStringLiteral("-C"), QStringLiteral("3"),
                        QStringLiteral("-W"), QString::number(kWait / 1000)});
    QVERIFY(fresh.waitForStarted());
    // Said again until the subscriber, which may not be subscribed yet, has seen them.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return fresh.state() == QProcess::NotRunning ||
                   (publishAs(broker, QStringLiteral("homeassistant"),
                              QStringLiteral("homeassistant/status"), "online", false) &&
                    fresh.waitForFinished(1000));
        },
        kWait));
    QCOMPARE(fresh.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(fresh.readAllStandardOutput()).count(u'\n'), 3);
}

void TestReadmeBroker::climateTemplate_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("rendered");
    QTest::newRow("good") << temperatureJson(cycleAt(QStringLiteral("2026-12-13T04:05:06Z"), 27.0))
                          << QStringLiteral("27");
    QTest::newRow("good, below zero")
        << temperatureJson(cycleAt(QStringLiteral("2026-12-13T04:05:06Z"), -3.5))
        << QStringLiteral("-3.5");
    // "None" is what Home Assistant's climate takes as no temperature.
    QTest::newRow("fault") << temperatureJson(
                                  cycleAt(QStringLiteral("2026-12-13T04:05:06Z"), std::nullopt))
                           << QStringLiteral("None");
}

// Rendered as Home Assistant renders an MQTT value template (value and value_json), with
// StrictUndefined: any use of a missing key fails, where Home Assistant would log a warning.
void TestReadmeBroker::climateTemplate() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, rendered);
    const QByteArray text = readme();
    const QByteArray key = "current_temperature_template: >-\n";
    const qsizetype at = text.indexOf(key);
    QVERIFY(at >= 0);
    const qsizetype start = at + key.size();
    const QByteArray jinja = text.mid(start, text.indexOf('\n', start) - start).trimmed();

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, jinja2\n"
                                 "t = jinja2.Environment(undefined=jinja2.StrictUndefined)"
                                 ".from_string(sys.argv[1])\n"
                                 "print(t.render(value=sys.argv[2], "
                                 "value_json=json.loads(sys.argv[2])), end='')\n"),
                  QString::fromUtf8(jinja), QString::fromUtf8(payload)});
    QVERIFY(python.waitForFinished(kWait));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()), rendered);
}

QTEST_GUILESS_MAIN(TestReadmeBroker)
#include "test_readme_broker.moc"
