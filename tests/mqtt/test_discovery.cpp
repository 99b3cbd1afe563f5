// Home Assistant discovery from the controller: the ids and configs, and against a real
// mosquitto the retained configs, published again when Home Assistant comes online.
#include "mqtt/discovery.h"
#include "mqtt/telemetrypublisher.h"
#include "support/cyclerecords.h"
#include "support/localbroker.h"
#include "support/mosquittobroker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace orvelo;

namespace {

// Timeout in milliseconds for the QTRY waits that depend on a real mosquitto process connecting
// and delivering.
const int kWait = 20000;

// Lines from broker.retained are "topic payload", as the contains check in the last test relies
// on. Everything after the first space is parsed as JSON, and a line with no space or no object
// gives an empty QJsonObject.
QJsonObject configOf(const QString &retainedLine) {
    return QJsonDocument::fromJson(retainedLine.section(u' ', 1).toUtf8()).object();
}

// Clears a retained message, as any client on the broker could.
bool clearRetained(const MosquittoBroker &broker, const QByteArray &topic) {
    // Runs mosquitto_pub with -r and -n, which publishes an empty retained message; under MQTT
    // that deletes the retained message on the topic. The result is true only for exit code 0, so
    // a missing mosquitto_pub or a failed publish fails the test.
    return QProcess::execute(QStringLiteral("mosquitto_pub"),
                             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("-p"), QString::number(broker.port()),
                              QStringLiteral("-t"), QString::fromUtf8(topic), QStringLiteral("-r"),
                              QStringLiteral("-n")}) == 0;
}

} // namespace

// Node ids and configs are checked as pure functions; the last test uses a live broker and two
// TelemetryPublishers.
class TestDiscovery : public QObject {
    Q_OBJECT
private slots:
    void nodeIds_data();
    void nodeIds();
    void configs();
    void retainedAndRepublishedWhenHomeAssistantComesOnline();
};

// Each byte outside letters and digits becomes an underscore plus its two hex digits, so "a/b"
// gives "orvelo_a_2Fb". The underscore itself is escaped too (_5F); otherwise a prefix "a_2Fb"
// would give the same id as "a/b". Multi-byte UTF-8 yields one escape per byte.
void TestDiscovery::nodeIds_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("host") << QStringLiteral("orvelo/recinto-3")
                          << QByteArray("orvelo_orvelo_2Frecinto-3");
    QTest::newRow("underscore") << QStringLiteral("a_b") << QByteArray("orvelo_a_5Fb");
    QTest::newRow("slash") << QStringLiteral("a/b") << QByteArray("orvelo_a_2Fb");
    QTest::newRow("utf-8") << QStringLiteral("cámara") << QByteArray("orvelo_c_C3_A1mara");
    QTest::newRow("space") << QStringLiteral("sala 1") << QByteArray("orvelo_sala_201");
}

// Whatever the prefix, the id must hold only letters, digits, underscore and hyphen.
void TestDiscovery::nodeIds() {
    QFETCH(QString, prefix);
    QFETCH(QByteArray, id);
    QCOMPARE(discoveryNodeId(prefix), id);
    QVERIFY(QRegularExpression(QStringLiteral("^[a-zA-Z0-9_-]+$"))
                .match(QString::fromLatin1(id))
                .hasMatch());
}

// Three configs come back in a fixed order, temperature, sensor_fault and output. Each topic is
// shaped as <discovery prefix>/<component>/<node id>/<object>/config, the node id being derived
// from the telemetry prefix.
void TestDiscovery::configs() {
    const QList<DiscoveryMessage> configs =
        discoveryConfigs(QStringLiteral("ha"), QStringLiteral("planta/r1"));
    QCOMPARE(configs.size(), 3);
    const QByteArray node = "orvelo_planta_2Fr1";
    QCOMPARE(configs[0].topic, "ha/sensor/" + node + "/temperature/config");
    QCOMPARE(configs[1].topic, "ha/binary_sensor/" + node + "/sensor_fault/config");
    QCOMPARE(configs[2].topic, "ha/sensor/" + node + "/output/config");

    // Every config shares the availability topic <prefix>/status with online and offline payloads,
    // and the same device keyed by the node id. Unique ids are <node id>_<object>, so they stay
    // distinct across controllers.
    QStringList uniqueIds;
    for (const DiscoveryMessage &m : configs) {
        const QJsonObject o = QJsonDocument::fromJson(m.payload).object();
        QCOMPARE(o.value("availability_topic").toString(), QStringLiteral("planta/r1/status"));
        QCOMPARE(o.value("payload_available").toString(), QStringLiteral("online"));
        QCOMPARE(o.value("payload_not_available").toString(), QStringLiteral("offline"));
        const QJsonObject device = o.value("device").toObject();
        QCOMPARE(device.value("identifiers").toArray().first().toString(),
                 QString::fromLatin1(node));
        // Here the device name is built from the last level of "planta/r1".
        QCOMPARE(device.value("name").toString(), QStringLiteral("Orvelo r1"));
        QCOMPARE(device.value("model").toString(), QStringLiteral("talvor"));
        QVERIFY(!device.value("sw_version").toString().isEmpty());
        uniqueIds += o.value("unique_id").toString();
    }
    QCOMPARE(uniqueIds, QStringList({QString::fromLatin1(node) + "_temperature",
                                     QString::fromLatin1(node) + "_sensor_fault",
                                     QString::fromLatin1(node) + "_output"}));

    const QJsonObject t = QJsonDocument::fromJson(configs[0].payload).object();
    QCOMPARE(t.value("device_class").toString(), QStringLiteral("temperature"));
    QCOMPARE(t.value("state_class").toString(), QStringLiteral("measurement"));
    QCOMPARE(t.value("unit_of_measurement").toString(), QStringLiteral("°C"));
    QCOMPARE(t.value("state_topic").toString(), QStringLiteral("planta/r1/temperature"));
    QVERIFY(t.value("value_template").toString().contains(QStringLiteral("value_json.value")));
    // The fault binary sensor reads the same temperature topic, and its template looks at the
    // quality field, so no separate fault topic is needed.
    const QJsonObject f = QJsonDocument::fromJson(configs[1].payload).object();
    QCOMPARE(f.value("state_topic").toString(), QStringLiteral("planta/r1/temperature"));
    QCOMPARE(f.value("device_class").toString(), QStringLiteral("problem"));
    QVERIFY(f.value("value_template").toString().contains(QStringLiteral("quality")));
    const QJsonObject out = QJsonDocument::fromJson(configs[2].payload).object();
    QCOMPARE(out.value("state_topic").toString(), QStringLiteral("planta/r1/state"));
    QCOMPARE(out.value("value_template").toString(), QStringLiteral("{{ value_json.output }}"));
}

// Two publishers share one broker, and only "planta/r1" has discovery turned on. Both must be
// connected before the cycle is published.
void TestDiscovery::retainedAndRepublishedWhenHomeAssistantComesOnline() {
    MosquittoBroker broker;
    QVERIFY(broker.start());
    TelemetryPublisher plain(local(broker), QStringLiteral("planta/r0"));
    plain.start();
    TelemetryPublisher publisher(local(broker), QStringLiteral("planta/r1"));
    publisher.setDiscovery(QStringLiteral("homeassistant"));
    publisher.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        publisher.connection()->isConnected() && plain.connection()->isConnected(), kWait);
    publisher.publishCycle(cycleAt(QStringLiteral("2026-12-13T04:05:06Z"), 24.0));

    // Exactly three retained configs under homeassistant/# show that the publisher without
    // discovery retained none. Each must match discoveryConfigs exactly, payload included.
    QStringList configs = broker.retained(QStringLiteral("homeassistant/#"), 4, 3);
    QCOMPARE(configs.size(), 3); // only the one with discovery on
    const QList<DiscoveryMessage> expected =
        discoveryConfigs(QStringLiteral("homeassistant"), QStringLiteral("planta/r1"));
    for (const DiscoveryMessage &m : expected)
        QVERIFY2(configs.contains(QString::fromUtf8(m.topic + ' ' + m.payload)),
                 m.topic.constData());

    // Forgotten (a broker without persistence, cleared by hand), then Home Assistant restarts.
    for (const DiscoveryMessage &m : expected)
        QVERIFY(clearRetained(broker, m.topic));
    // After clearing, nothing is retained. An "offline" on homeassistant/status must not cause a
    // republish, and the 500 ms wait gives the publisher time to react wrongly.
    QCOMPARE(broker.retained(QStringLiteral("homeassistant/#"), 1, 1), QStringList());
    QVERIFY(broker.publish(QStringLiteral("homeassistant/status"), "offline"));
    QTest::qWait(500);
    QCOMPARE(broker.retained(QStringLiteral("homeassistant/#"), 1, 1), QStringList());
    // Only "online" republishes; all three configs must reappear within kWait.
    QVERIFY(broker.publish(QStringLiteral("homeassistant/status"), "online"));
    QTRY_COMPARE_WITH_TIMEOUT(broker.retained(QStringLiteral("homeassistant/#"), 3, 2).size(), 3,
                              kWait);
    // The republished temperature config still points at this publisher's own state topic.
    QCOMPARE(
        configOf(broker.retained(QStringLiteral("homeassistant/sensor/+/temperature/config"), 1)
                     .value(0))
            .value("state_topic")
            .toString(),
        QStringLiteral("planta/r1/temperature"));
}

QTEST_MAIN(TestDiscovery)
#include "test_discovery.moc"
