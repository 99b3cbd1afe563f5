/*
 * Checks the JSON written for the MQTT topics byte for byte, and the parsers that read
 * temperature, status, state and set-point payloads back. The writers are fed CycleRecords built
 * by the helpers below; readBack then feeds a writer's output straight into parseTemperatureJson.
 * The parsers return an empty optional for anything malformed, or a refusal text for set points:
 * repeated keys, wrong types, overlong or non-UTF-8 payloads. The default locale is switched to
 * German first, so number formatting that followed the locale would show up as a comma.
 */
#include "mqtt/telemetryjson.h"

#include <QLocale>
#include <QTest>

using namespace orvelo;

namespace {

// The fixed time, band -20 to 30, output 2, hot 12 and cold 3 appear verbatim in the expected JSON
// below, hot as seconds_above and cold as seconds_below. An empty reading models a sensor fault,
// and sample is set only when a reading exists.
CycleRecord record(std::optional<double> reading) {
    CycleRecord r;
    r.timeUtc = QDateTime::fromString(QStringLiteral("2026-12-13T04:05:06Z"), Qt::ISODate);
    r.reading = reading;
    if (reading)
        r.sample = static_cast<qint16>(*reading);
    r.band = {-20, 30};
    r.output = 2;
    r.hot = 12;
    r.cold = 3;
    return r;
}

// The same in PID mode, the share not a round number.
CycleRecord pidRecord() {
    // The PID state writes target_c 5, and the share -33.3333 comes out as -33.3 in the state
    // JSON.
    CycleRecord r = record(27.0);
    r.pid = PidState{5, -33.3333};
    return r;
}

// Builds what parseTemperatureJson should return: good exactly when a value is present. With
// withTime false, timeUtc stays a default QDateTime, which stands for a time that was absent or
// unreadable.
TemperatureMessage message(std::optional<double> value, bool withTime = true) {
    TemperatureMessage m;
    if (withTime)
        m.timeUtc = QDateTime::fromString(QStringLiteral("2026-12-13T04:05:06Z"), Qt::ISODate);
    m.value = value;
    m.good = value.has_value();
    return m;
}

} // namespace

class tst_MqttJson : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void written_data();
    void written();
    void readBack_data();
    void readBack();
    void read_data();
    void read();
    void status_data();
    void status();
    void state_data();
    void state();
    void setPointsRequest_data();
    void setPointsRequest();
};

// German uses a decimal comma, so the "-3.25" row shows that the writer does not follow the
// default locale.
void tst_MqttJson::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Rows compare exact bytes, so key order matters. A fault omits the value key, and the state gets
// mode, target_c and share_pct only in PID mode. An accepted set-points result has no reason; a
// refusal with no band has no min_c and max_c. The quote and the newline in a reason are escaped,
// while « and » stay as raw UTF-8.
void tst_MqttJson::written_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("temperature") << temperatureJson(record(27.0))
                                 << QByteArray("{\"time\":\"2026-12-13T04:05:06Z\",\"value\":27,"
                                               "\"unit\":\"°C\",\"quality\":\"good\"}");
    QTest::newRow("fraction with a dot")
        << temperatureJson(record(-3.25))
        << QByteArray("{\"time\":\"2026-12-13T04:05:06Z\",\"value\":-3.25,"
                      "\"unit\":\"°C\",\"quality\":\"good\"}");
    QTest::newRow("fault has no value") << temperatureJson(record(std::nullopt))
                                        << QByteArray("{\"time\":\"2026-12-13T04:05:06Z\","
                                                      "\"unit\":\"°C\",\"quality\":\"fault\"}");
    QTest::newRow("state") << stateJson(record(27.0))
                           << QByteArray("{\"min_c\":-20,\"max_c\":30,\"output\":2,"
                                         "\"seconds_above\":12,\"seconds_below\":3}");
    QTest::newRow("state in PID mode")
        << stateJson(pidRecord())
        << QByteArray("{\"min_c\":-20,\"max_c\":30,\"output\":2,\"seconds_above\":12,"
                      "\"seconds_below\":3,\"mode\":\"pid\",\"target_c\":5,\"share_pct\":-33.3}");
    QTest::newRow("alarm begins")
        << alarmJson(record(27.0).timeUtc, true)
        << QByteArray(
               "{\"time\":\"2026-12-13T04:05:06Z\",\"alarm\":\"sensor_fault\",\"active\":true}");
    QTest::newRow("set points taken")
        << setPointsResultJson({}, Band{-10, 30})
        << QByteArray(R"({"result":"accepted","min_c":-10,"max_c":30})");
    QTest::newRow("set points refused, reason escaped")
        << setPointsResultJson(QStringLiteral("campo desconocido «a\"b\n»"), Band{-70, 50})
        << QByteArray(R"({"result":"refused","reason":"campo desconocido «a\"b\n»",)"
                      R"("min_c":-70,"max_c":50})");
    QTest::newRow("set points refused, no loop")
        << setPointsResultJson(QStringLiteral("sin control"), std::nullopt)
        << QByteArray(R"({"result":"refused","reason":"sin control"})");
    QTest::newRow("alarm ends")
        << alarmJson(record(27.0).timeUtc, false)
        << QByteArray(
               "{\"time\":\"2026-12-13T04:05:06Z\",\"alarm\":\"sensor_fault\",\"active\":false}");
}

void tst_MqttJson::written() {
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expected);
    QCOMPARE(json, expected);
}

// Writing and then parsing must give message(reading). 23.4375 and 0.1 check that the number text
// keeps the exact double, and a fault comes back with no value and good false.
void tst_MqttJson::readBack_data() {
    QTest::addColumn<std::optional<double>>("reading");
    QTest::newRow("whole") << std::optional(27.0);
    QTest::newRow("fraction") << std::optional(23.4375);
    QTest::newRow("a tenth") << std::optional(0.1);
    QTest::newRow("fault") << std::optional<double>();
}

void tst_MqttJson::readBack() {
    QFETCH(std::optional<double>, reading);
    QCOMPARE(parseTemperatureJson(temperatureJson(record(reading))), message(reading));
}

void tst_MqttJson::read_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<TemperatureMessage>>("expected");
    const std::optional<TemperatureMessage> none;
    QTest::newRow("keys in any order, no unit")
        << QByteArray("{\"quality\":\"good\",\"value\":21.5,\"time\":\"2026-12-13T04:05:06Z\"}")
        << std::optional(message(21.5));
    QTest::newRow("no time") << QByteArray("{\"value\":21,\"quality\":\"good\"}")
                             << std::optional(message(21, false));
    QTest::newRow("bad time is no time")
        << QByteArray("{\"time\":\"ayer\",\"value\":21,\"quality\":\"good\"}")
        << std::optional(message(21, false));
    // Expected times are parsed with milliseconds, and QDateTime equality compares instants, so
    // the +01:00 row must land on the same moment as 04:05:06Z.
    const auto at = [](const char *iso) {
        return std::optional(TemperatureMessage{
            QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs), 21, true});
    };
    const QByteArray good = ",\"value\":21,\"quality\":\"good\"}";
    QTest::newRow("time with milliseconds")
        << "{\"time\":\"2026-12-13T04:05:06.250Z\"" + good << at("2026-12-13T04:05:06.250Z");
    QTest::newRow("time with an offset")
        << "{\"time\":\"2026-12-13T05:05:06+01:00\"" + good << at("2026-12-13T04:05:06Z");
    QTest::newRow("time 24:00 is the next midnight")
        << "{\"time\":\"2026-12-12T24:00:00Z\"" + good << at("2026-12-13T00:00:00Z");
    QTest::newRow("time of a day that is not is no time")
        << "{\"time\":\"2026-02-30T04:05:06Z\"" + good << std::optional(message(21, false));
    QTest::newRow("time of an hour that is not is no time")
        << "{\"time\":\"2026-12-13T25:05:06Z\"" + good << std::optional(message(21, false));
    QTest::newRow("key twice") << QByteArray("{\"quality\":\"good\",\"value\":21,\"value\":99}")
                               << none;
    QTest::newRow("key twice, once escaped")
        << QByteArray("{\"quality\":\"good\",\"value\":21,\"\\u0076alue\":99}") << none;
    QTest::newRow("a key twice inside a value is the value's")
        << "{\"x\":{\"value\":1,\"value\":2},\"y\":[\"a:b\",{}]" + good
        << std::optional(message(21, false));
    QTest::newRow("fault ignores a value")
        << QByteArray("{\"time\":\"2026-12-13T04:05:06Z\",\"value\":99,\"quality\":\"fault\"}")
        << std::optional(message(std::nullopt));
    QTest::newRow("good without value") << QByteArray("{\"quality\":\"good\"}") << none;
    QTest::newRow("value as text") << QByteArray("{\"value\":\"21\",\"quality\":\"good\"}") << none;
    QTest::newRow("value null") << QByteArray("{\"value\":null,\"quality\":\"good\"}") << none;
    QTest::newRow("value too large")
        << QByteArray("{\"value\":1e999,\"quality\":\"good\"}") << none;
    QTest::newRow("no quality") << QByteArray("{\"value\":21}") << none;
    QTest::newRow("unknown quality") << QByteArray("{\"value\":21,\"quality\":\"ok\"}") << none;
    QTest::newRow("other unit") << QByteArray("{\"value\":70,\"unit\":\"°F\",\"quality\":\"good\"}")
                                << none;
    QTest::newRow("array") << QByteArray("[21]") << none;
    QTest::newRow("bare number") << QByteArray("21") << none;
    QTest::newRow("empty") << QByteArray() << none;
    QTest::newRow("cut short") << QByteArray("{\"value\":21,\"quality\":\"go") << none;
    QTest::newRow("not UTF-8") << QByteArray("{\"value\":21,\"quality\":\"\xff\xfe\"}") << none;
    // The explicit length of 30 keeps the NUL and the bytes after it, so the parser sees the whole
    // buffer and must refuse it.
    QTest::newRow("NUL inside") << QByteArray("{\"value\":2\0"
                                              "1,\"quality\":\"good\"}",
                                              30)
                                << none;
    // Five hundred unclosed brackets must be refused, not parsed.
    QTest::newRow("deep nesting") << QByteArray(500, '[') << none;
    QTest::newRow("too long") << QByteArray("{\"value\":21,\"quality\":\"good\",\"x\":\"") +
                                     QByteArray(2000, 'x') + "\"}"
                              << none;
}

void tst_MqttJson::read() {
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<TemperatureMessage>, expected);
    QCOMPARE(parseTemperatureJson(payload), expected);
}

// Only the exact bytes "online" and "offline" count: no trimming, case-sensitive, and anything
// else gives an empty optional.
void tst_MqttJson::status_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<bool>>("online");
    QTest::newRow("online") << QByteArray("online") << std::optional(true);
    QTest::newRow("offline") << QByteArray("offline") << std::optional(false);
    QTest::newRow("line end") << QByteArray("online\n") << std::optional<bool>();
    QTest::newRow("capitals") << QByteArray("ONLINE") << std::optional<bool>();
    QTest::newRow("empty") << QByteArray() << std::optional<bool>();
}

void tst_MqttJson::status() {
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<bool>, online);
    QCOMPARE(parseOnline(payload), online);
}

// Only min_c, max_c and output are read, so the PID row gives the same StateMessage and the extra
// keys are ignored. Values must be integers in range: output 1 and 2 pass, 3 is refused.
// Fractions, text and 1e300 are refused, as are missing or repeated keys, arrays, and payloads
// past kMaxPayload.
void tst_MqttJson::state_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<StateMessage>>("expected");
    const auto none = std::optional<StateMessage>();
    QTest::newRow("written") << stateJson(record(27)) << std::optional(StateMessage{-20, 30, 2});
    QTest::newRow("PID mode") << stateJson(pidRecord()) << std::optional(StateMessage{-20, 30, 2});
    QTest::newRow("keys in any order") << QByteArray(R"({"output":1,"max_c":5,"min_c":-3})")
                                       << std::optional(StateMessage{-3, 5, 1});
    QTest::newRow("output 3") << QByteArray(R"({"min_c":1,"max_c":5,"output":3})") << none;
    QTest::newRow("fraction") << QByteArray(R"({"min_c":1.5,"max_c":5,"output":0})") << none;
    QTest::newRow("text") << QByteArray(R"({"min_c":"1","max_c":5,"output":0})") << none;
    QTest::newRow("huge") << QByteArray(R"({"min_c":1e300,"max_c":5,"output":0})") << none;
    QTest::newRow("missing") << QByteArray(R"({"min_c":1,"output":0})") << none;
    QTest::newRow("array") << QByteArray("[1,2,0]") << none;
    QTest::newRow("key twice") << QByteArray(R"({"min_c":1,"max_c":5,"output":0,"output":1})")
                               << none;
    QTest::newRow("too long") << QByteArray(R"({"min_c":1,"max_c":5,"output":0,"x":")") +
                                     QByteArray(kMaxPayload, 'x') + QByteArray(R"("})")
                              << none;
}

void tst_MqttJson::state() {
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<StateMessage>, expected);
    QCOMPARE(parseStateJson(payload), expected);
}

// What a request on set_points/set reads as: "min max", or the refusal, the band's own rules
// (scale, order) included.
void tst_MqttJson::setPointsRequest_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("expected");
    // Whitespace around the object and any key order are accepted. The band must lie on the scale
    // (-10 passes, -11 does not) and keep min below max.
    QTest::newRow("band") << QByteArray(R"({"min_c":-10,"max_c":30})") << "-10 30";
    QTest::newRow("any order") << QByteArray(R"( {"max_c":30, "min_c":-10} )") << "-10 30";
    QTest::newRow("off the scale")
        << QByteArray(R"({"min_c":-11,"max_c":30})")
        << "el mínimo (-11) no es un valor de la escala: grados enteros pares de -100 a 100";
    QTest::newRow("reversed") << QByteArray(R"({"min_c":30,"max_c":-10})")
                              << "el mínimo (30) debe quedar por debajo del máximo (-10)";
    // Checks run from shape, to presence, to type, to field names. Each refusal names the first
    // problem found, in Spanish, as the programs show it.
    QTest::newRow("not JSON") << QByteArray("min=1 max=2") << "el mensaje no es un objeto JSON";
    QTest::newRow("empty") << QByteArray() << "el mensaje no es un objeto JSON";
    QTest::newRow("array") << QByteArray("[-10,30]") << "el mensaje no es un objeto JSON";
    QTest::newRow("missing") << QByteArray(R"({"max_c":30})") << "falta min_c";
    QTest::newRow("text") << QByteArray(R"({"min_c":"-10","max_c":30})") << "min_c no es un número";
    QTest::newRow("null") << QByteArray(R"({"min_c":-10,"max_c":null})") << "max_c no es un número";
    QTest::newRow("boolean") << QByteArray(R"({"min_c":true,"max_c":30})")
                             << "min_c no es un número";
    QTest::newRow("misspelt") << QByteArray(R"({"min":-10,"max_c":30})")
                              << "campo desconocido «min»: solo min_c y max_c";
    // The payload is kMaxPayload spaces plus the body, so even whitespace counts toward the length
    // limit.
    QTest::newRow("too long") << QByteArray(R"({"min_c":-10,"max_c":30})") +
                                     QByteArray(kMaxPayload, ' ')
                              << "el mensaje pasa de 1024 bytes";
    // JSON keeps the last of a repeated key without a word: the request is refused instead.
    QTest::newRow("key twice") << QByteArray(R"({"min_c":20,"max_c":30,"min_c":-100})")
                               << "campo repetido «min_c»";
    QTest::newRow("key twice, once escaped")
        << QByteArray(R"({"max_c":30,"min_c":20,"\u006din_c":-100})") << "campo repetido «min_c»";
    // The escaped quotes keep ",\"min_c\":1 inside x's string, so the only complaint is the
    // unknown key x.
    QTest::newRow("a key's text inside a string is not a key")
        << QByteArray(R"({"min_c":20,"max_c":30,"x":"\",\"min_c\":1"})")
        << "campo desconocido «x»: solo min_c y max_c";
    QTest::newRow("repeated inside a value is the value's")
        << QByteArray(R"({"min_c":{"a":1,"a":2},"max_c":30})") << "min_c no es un número";
}

// Exactly one of the two results is set: a request, printed as "min max", or a non-empty refusal.
// The final check enforces this.
void tst_MqttJson::setPointsRequest() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected);
    QString refusal;
    const auto request = parseSetPointsJson(payload, &refusal);
    QCOMPARE(request ? QStringLiteral("%1 %2").arg(request->min).arg(request->max) : refusal,
             expected);
    QCOMPARE(refusal.isEmpty(), request.has_value());
}

QTEST_GUILESS_MAIN(tst_MqttJson)
#include "test_mqtt_json.moc"
