// The plant view's rules without widgets: topics, a row from its messages, ages, sorting and
// the alarm lifecycle.
#include "plant/alarmlist.h"
#include "plant/plantrows.h"

#include <QTest>
#include <algorithm>
#include <cmath>

using namespace orvelo;

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-12-13T10:00:00Z"), Qt::ISODate);

TemperatureMessage good(double value, const QDateTime &time = kNow) {
    return TemperatureMessage{time, value, true};
}
TemperatureMessage fault() {
    return TemperatureMessage{kNow, std::nullopt, false};
}

ControllerRow named(const QString &name) {
    ControllerRow r;
    r.name = name;
    return r;
}

} // namespace

class TestPlantRules : public QObject {
    Q_OBJECT
private slots:
    void topics_data();
    void topics();
    void rowFromMessages();
    void wholeDegreesAsTheCycle_data();
    void wholeDegreesAsTheCycle();
    void colourKeptAtTheLimits();
    void states_data();
    void states();
    void ages_data();
    void ages();
    void sorting();
    void alarmLifecycle();
    void alarmsFoundAfterLinesLeave();
};

void TestPlantRules::topics_data() {
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<std::optional<PlantTopic>>("expected");
    const auto none = std::optional<PlantTopic>();
    const auto of = [](const char *name, PlantTopicKind kind) {
        return std::optional(PlantTopic{QString::fromUtf8(name), kind});
    };
    QTest::newRow("temperature") << QByteArray("orvelo/r1/temperature")
                                 << of("r1", PlantTopicKind::Temperature);
    QTest::newRow("status") << QByteArray("orvelo/r1/status") << of("r1", PlantTopicKind::Status);
    QTest::newRow("state") << QByteArray("orvelo/r1/state") << of("r1", PlantTopicKind::State);
    QTest::newRow("utf-8 name") << QByteArray("orvelo/cámara 2/status")
                                << of("cámara 2", PlantTopicKind::Status);
    QTest::newRow("alarm is not shown") << QByteArray("orvelo/r1/alarm") << none;
    QTest::newRow("deeper") << QByteArray("orvelo/a/b/status") << none;
    QTest::newRow("empty name") << QByteArray("orvelo//status") << none;
    QTest::newRow("other root") << QByteArray("orvelox/r1/status") << none;
    QTest::newRow("the root alone") << QByteArray("orvelo/status") << none;
}

void TestPlantRules::topics() {
    QFETCH(QByteArray, topic);
    QFETCH(std::optional<PlantTopic>, expected);
    QCOMPARE(parsePlantTopic(topic, "orvelo"), expected);
}

void TestPlantRules::rowFromMessages() {
    ControllerRow r = named(QStringLiteral("r1"));
    QCOMPARE(rowState(r, true), RowState::NoNews);
    QVERIFY(r.applyTemperature(good(22.5), 1000));
    QCOMPARE(r.reading, std::optional(22)); // ties to even, as the cycle rounds
    QCOMPARE(rowState(r, true), RowState::Online);
    QVERIFY(!r.applyTemperature(good(22.4), 2000)); // the same whole degrees: nothing to paint
    QCOMPARE(r.receivedMs, 2000);

    QVERIFY(r.applyTemperature(fault(), 3000));
    QCOMPARE(rowState(r, true), RowState::SensorFault);
    QVERIFY(r.applyTemperature(good(1e9), 4000)); // beyond what a reading can be: a fault
    QVERIFY(r.fault);

    QVERIFY(r.applyStatus(false));
    QVERIFY(!r.applyStatus(false));
    QCOMPARE(rowState(r, true), RowState::Offline);
    // A broker away outranks what the controller last said.
    QCOMPARE(rowState(r, false), RowState::BrokerAway);
}

void TestPlantRules::colourKeptAtTheLimits() {
    // Band 20..30: the cycle's colours, and the previous one at either limit.
    const QList<std::pair<double, TempColour>> steps{
        {25, TempColour::Black}, {31, TempColour::Red},   {30, TempColour::Red},
        {25, TempColour::Black}, {20, TempColour::Black}, {19, TempColour::Blue},
        {20, TempColour::Blue}};
    ControllerRow r = named(QStringLiteral("r1"));
    r.applyState(StateMessage{20, 30, 0});
    for (const auto &[value, colour] : steps) {
        r.applyTemperature(good(value), 0);
        QCOMPARE(r.colour, colour);
    }
    // The band moves under a standing reading.
    r.applyState(StateMessage{10, 15, 1});
    QCOMPARE(r.colour, TempColour::Red);
}

void TestPlantRules::wholeDegreesAsTheCycle_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole"); // -99999: none
    QTest::newRow("tie down to even") << 22.5 << 22;
    QTest::newRow("tie up to even") << 23.5 << 24;
    QTest::newRow("negative tie") << -2.5 << -2;
    QTest::newRow("not a tie") << 22.51 << 23;
    QTest::newRow("top of qint16") << 32767.4 << 32767;
    QTest::newRow("past qint16") << 32767.5 << -99999;
    QTest::newRow("below qint16") << -32768.6 << -99999;
    QTest::newRow("not a number") << std::nan("") << -99999;
}

// The number a row shows is the one the controller's own cycle rounds to (ties to even).
void TestPlantRules::wholeDegreesAsTheCycle() {
    QFETCH(double, value);
    QFETCH(int, whole);
    QCOMPARE(wholeDegrees(value), whole == -99999 ? std::nullopt : std::optional(whole));
}

void TestPlantRules::states_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("online") << int(RowState::Online) << QStringLiteral("en línea");
    QTest::newRow("offline") << int(RowState::Offline) << QStringLiteral("fuera de línea");
    QTest::newRow("fault") << int(RowState::SensorFault) << QStringLiteral("falla del sensor");
    QTest::newRow("broker") << int(RowState::BrokerAway)
                            << QStringLiteral("sin conexión con el broker");
}

void TestPlantRules::states() {
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(stateText(RowState(state)), text);
}

void TestPlantRules::ages_data() {
    QTest::addColumn<qint64>("receivedAgoMs");
    QTest::addColumn<int>("takenAgoS"); // by the controller's clock; -1: no time in the message
    QTest::addColumn<QString>("shown");
    QTest::newRow("just now") << qint64(0) << 0 << QStringLiteral("0 s");
    QTest::newRow("arrived long ago") << qint64(65000) << 1 << QStringLiteral("1 min 05 s");
    QTest::newRow("retained, taken long ago") << qint64(0) << 7320 << QStringLiteral("2 h 02 min");
    QTest::newRow("controller clock ahead") << qint64(8000) << -30 << QStringLiteral("8 s");
    QTest::newRow("no time in it") << qint64(3000) << -1 << QStringLiteral("3 s");
}

void TestPlantRules::ages() {
    QFETCH(qint64, receivedAgoMs);
    QFETCH(int, takenAgoS);
    QFETCH(QString, shown);
    ControllerRow r = named(QStringLiteral("r1"));
    QCOMPARE(ageSeconds(r, 100000, kNow), std::nullopt);
    r.applyTemperature(good(20, takenAgoS == -1 ? QDateTime() : kNow.addSecs(-takenAgoS)),
                       100000 - receivedAgoMs);
    const auto age = ageSeconds(r, 100000, kNow);
    QVERIFY(age);
    QCOMPARE(ageText(*age), shown);
}

void TestPlantRules::sorting() {
    ControllerRow c10 = named(QStringLiteral("c10"));
    c10.applyTemperature(good(5), 0);
    c10.applyState(StateMessage{0, 9, 0});
    ControllerRow c2 = named(QStringLiteral("C2"));
    c2.applyTemperature(good(40), 0);
    c2.applyStatus(false);
    ControllerRow c3 = named(QStringLiteral("c3"));
    c3.applyTemperature(fault(), 0);
    ControllerRow c1 = named(QStringLiteral("c01")); // nothing heard but its name
    const QList<ControllerRow> rows{c10, c2, c3, c1};

    const auto order = [&](PlantColumn column) {
        QList<ControllerRow> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) {
            return rowLess(a, b, column, 10000, kNow);
        });
        QStringList names;
        for (const ControllerRow &r : sorted)
            names += r.name;
        return names.join(u' ');
    };
    QCOMPARE(order(PlantColumn::Name), QStringLiteral("c01 C2 c3 c10"));
    // No value (a fault, nothing heard) after every value; ties by name.
    QCOMPARE(order(PlantColumn::Reading), QStringLiteral("c10 C2 c01 c3"));
    QCOMPARE(order(PlantColumn::Minimum), QStringLiteral("c10 c01 C2 c3"));
    QCOMPARE(order(PlantColumn::State), QStringLiteral("c3 C2 c01 c10"));
    QVERIFY(nameMatches(QStringLiteral("Recinto-3"), QStringLiteral("into-")));
    QVERIFY(nameMatches(QStringLiteral("Recinto-3"), QString()));
    QVERIFY(!nameMatches(QStringLiteral("Recinto-3"), QStringLiteral("4")));
}

// Listed until it has both ended and been acknowledged, in either order; the sound only
// when an alarm is raised.
void TestPlantRules::alarmLifecycle() {
    AlarmList list;
    const QString r1 = QStringLiteral("r1");
    QVERIFY(!list.set(r1, AlarmKind::Offline, false, kNow)); // normal: nothing
    QVERIFY(list.alarms().isEmpty());

    // Acknowledged while active: kept, then gone when it ends.
    QVERIFY(list.set(r1, AlarmKind::Offline, true, kNow));
    QVERIFY(!list.set(r1, AlarmKind::Offline, true, kNow.addSecs(1))); // still the same one
    QCOMPARE(list.alarms().size(), 1);
    QCOMPARE(alarmStateText(list.alarms()[0]), QStringLiteral("activa"));
    QVERIFY(list.acknowledge(list.alarms()[0].id));
    QCOMPARE(alarmStateText(list.alarms()[0]), QStringLiteral("activa, reconocida"));
    QCOMPARE(list.unacknowledged(), 0);
    list.set(r1, AlarmKind::Offline, false, kNow);
    QVERIFY(list.alarms().isEmpty());

    // Ended unseen: kept until acknowledged; back meanwhile: the same line, sounding again.
    QVERIFY(list.set(r1, AlarmKind::SensorFault, true, kNow));
    QVERIFY(list.set(QStringLiteral("r2"), AlarmKind::SensorFault, true, kNow));
    list.set(r1, AlarmKind::SensorFault, false, kNow);
    QCOMPARE(alarmStateText(list.alarms()[0]), QStringLiteral("normal, sin reconocer"));
    QVERIFY(list.set(r1, AlarmKind::SensorFault, true, kNow.addSecs(5)));
    QCOMPARE(list.alarms().size(), 2);
    QCOMPARE(list.alarms()[0].raisedUtc, kNow);
    list.set(r1, AlarmKind::SensorFault, false, kNow);
    QCOMPARE(list.unacknowledged(), 2);
    QVERIFY(list.acknowledge(list.alarms()[0].id));
    QCOMPARE(list.alarms().size(), 1);
    QCOMPARE(list.alarms()[0].controller, QStringLiteral("r2"));
    QVERIFY(!list.acknowledge(999));

    // A controller no longer followed: nothing will end its alarms. Acknowledged ones go with
    // it; the others stay as they were until acknowledged, and then go.
    QVERIFY(list.set(r1, AlarmKind::Offline, true, kNow));
    QVERIFY(list.acknowledge(list.alarms()[1].id));
    list.forget(r1);
    list.forget(QStringLiteral("r2"));
    QCOMPARE(list.alarms().size(), 1);
    QCOMPARE(alarmStateText(list.alarms()[0]), QStringLiteral("activa"));
    QVERIFY(list.acknowledge(list.alarms()[0].id));
    QVERIFY(list.alarms().isEmpty());
    // Back before it was acknowledged: followed again, the same line.
    QVERIFY(list.set(r1, AlarmKind::SensorFault, true, kNow));
    list.forget(r1);
    QVERIFY(!list.set(r1, AlarmKind::SensorFault, true, kNow));
    QVERIFY(list.acknowledge(list.alarms()[0].id));
    QCOMPARE(alarmStateText(list.alarms()[0]), QStringLiteral("activa, reconocida"));
}

// Lines leave from anywhere in the list (acknowledged and ended, or forgotten): each later
// change still reaches its own controller's line, by name and kind, and acknowledging by id
// its own line; the list tells a change only when one was made.
void TestPlantRules::alarmsFoundAfterLinesLeave() {
    AlarmList list;
    const auto name = [](int i) { return QStringLiteral("c%1").arg(i); };
    for (int i = 0; i < 12; ++i)
        QVERIFY(list.set(name(i), i % 2 ? AlarmKind::SensorFault : AlarmKind::Offline, true,
                         kNow.addSecs(i)));
    QVERIFY(list.set(name(0), AlarmKind::SensorFault, true, kNow)); // two kinds for c0
    // c3, c6, c9 leave: acknowledged, then ended; c4 is forgotten once acknowledged.
    for (const int i : {3, 6, 9, 4}) {
        const auto it = std::find_if(list.alarms().cbegin(), list.alarms().cend(),
                                     [&](const Alarm &a) { return a.controller == name(i); });
        QVERIFY(list.acknowledge(it->id));
    }
    for (const int i : {3, 6, 9})
        list.set(name(i), i % 2 ? AlarmKind::SensorFault : AlarmKind::Offline, false, kNow);
    list.forget(name(4));
    QCOMPARE(list.alarms().size(), 13 - 4);

    // Every other controller's condition ends: its own line says so, none is added.
    const quint64 before = list.revision();
    for (int i = 0; i < 12; ++i)
        QVERIFY(!list.set(name(i), i % 2 ? AlarmKind::SensorFault : AlarmKind::Offline, false,
                          kNow.addSecs(100)));
    QVERIFY(list.revision() != before);
    QStringList shown;
    for (const Alarm &a : list.alarms())
        shown += a.controller + u' ' + alarmKindText(a.kind) + u' ' + alarmStateText(a) + u' ' +
                 a.raisedUtc.toString(QStringLiteral("ss"));
    QCOMPARE(shown, QStringList({"c0 fuera de línea normal, sin reconocer 00",
                                 "c1 falla del sensor normal, sin reconocer 01",
                                 "c2 fuera de línea normal, sin reconocer 02",
                                 "c5 falla del sensor normal, sin reconocer 05",
                                 "c7 falla del sensor normal, sin reconocer 07",
                                 "c8 fuera de línea normal, sin reconocer 08",
                                 "c10 fuera de línea normal, sin reconocer 10",
                                 "c11 falla del sensor normal, sin reconocer 11",
                                 "c0 falla del sensor activa 00"}));
    // Nothing new: the same again changes nothing.
    const quint64 settled = list.revision();
    for (int i = 0; i < 12; ++i)
        list.set(name(i), i % 2 ? AlarmKind::SensorFault : AlarmKind::Offline, false, kNow);
    QCOMPARE(list.revision(), settled);
    // Acknowledged by id, each ended line leaves, the others stay.
    while (list.alarms().size() > 1)
        QVERIFY(list.acknowledge(list.alarms()[list.alarms().size() / 2 - 1].id));
    QCOMPARE(list.alarms()[0].controller + alarmKindText(list.alarms()[0].kind),
             QStringLiteral("c0falla del sensor"));
    QVERIFY(list.revision() != settled);
}

QTEST_GUILESS_MAIN(TestPlantRules)
#include "test_plant_rules.moc"
