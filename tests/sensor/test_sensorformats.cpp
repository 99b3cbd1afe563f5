// The pure rules of the sensor module: source values, Modbus registers, the card's converter
// and when a reading may be used.
#include "sensor/modbusoptions.h"
#include "sensor/sensorformats.h"
#include "sensor/sensorreader.h"
#include "sensor/sourcespec.h"

#include <QTest>
#include <bit>

using namespace orvelo;

// These declarations let the option and enum types be QTest columns.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(ModbusValueType)
Q_DECLARE_METATYPE(WordOrder)
Q_DECLARE_METATYPE(SourceKind)
Q_DECLARE_METATYPE(SensorSample::State)

namespace {
// Splits a float's IEEE bits into two registers, high word first, as WordOrder::HighFirst expects;
// LowFirst rows swap the two words themselves.
QList<quint16> words(float f) {
    const quint32 bits = std::bit_cast<quint32>(f);
    return {static_cast<quint16>(bits >> 16), static_cast<quint16>(bits & 0xffff)};
}
} // namespace

class TestSensorFormats : public QObject {
    Q_OBJECT

private slots:
    void sourceValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<SourceKind>("kind");
        // An empty text marks a value that must be rejected; the kind column is then not checked.
        QTest::addColumn<QString>("text"); // as written back; empty: not a source
        QTest::addColumn<QString>("part"); // the name, path or host it names
        using K = SourceKind;
        // An empty or space-padded value parses as the simulated source.
        QTest::newRow("unset") << "" << K::Simulated << "simulated"
                               << "";
        QTest::newRow("simulated") << " simulated " << K::Simulated << "simulated"
                                   << "";
        // A hwmon spec needs a chip and a tempN input with N of at least 1, and no ".." parts; w1
        // needs a full-length device id; iio needs a name without a slash.
        QTest::newRow("hwmon") << "hwmon:coretemp/temp1" << K::Hwmon << "hwmon:coretemp/temp1"
                               << "coretemp";
        QTest::newRow("hwmon temp10")
            << "hwmon:nct6775/temp10" << K::Hwmon << "hwmon:nct6775/temp10"
            << "nct6775";
        QTest::newRow("hwmon no input") << "hwmon:coretemp" << K::Hwmon << ""
                                        << "";
        QTest::newRow("hwmon not a temp input") << "hwmon:coretemp/in0" << K::Hwmon << ""
                                                << "";
        QTest::newRow("hwmon temp0") << "hwmon:coretemp/temp0" << K::Hwmon << ""
                                     << "";
        QTest::newRow("hwmon climbs out") << "hwmon:../../x/temp1" << K::Hwmon << ""
                                          << "";
        QTest::newRow("hwmon dot dot") << "hwmon:../temp1" << K::Hwmon << ""
                                       << "";
        QTest::newRow("w1") << "w1:28-0316a2795bff" << K::W1 << "w1:28-0316a2795bff"
                            << "28-0316a2795bff";
        QTest::newRow("w1 short id") << "w1:28-0316a279" << K::W1 << ""
                                     << "";
        QTest::newRow("w1 climbs out") << "w1:../../../../etc/pas" << K::W1 << ""
                                       << "";
        QTest::newRow("iio") << "iio:max31856" << K::Iio << "iio:max31856"
                             << "max31856";
        QTest::newRow("iio empty") << "iio:" << K::Iio << ""
                                   << "";
        QTest::newRow("iio slash") << "iio:a/b" << K::Iio << ""
                                   << "";
        QTest::newRow("card") << "card:adc" << K::CardAdc << "card:adc"
                              << "";
        // File paths must be absolute.
        QTest::newRow("file") << "file:/run/temp.txt" << K::File << "file:/run/temp.txt"
                              << "/run/temp.txt";
        QTest::newRow("file relative") << "file:temp.txt" << K::File << ""
                                       << "";
        QTest::newRow("tcp") << "modbus-tcp://10.0.0.5:1502" << K::ModbusTcp
                             << "modbus-tcp://10.0.0.5:1502"
                             << "10.0.0.5";
        // A missing port is written back as 502, and an IPv6 host keeps its brackets in the text
        // but not in host. A port must be 1–65535, and no path may follow.
        QTest::newRow("tcp default port")
            << "modbus-tcp://plc.local" << K::ModbusTcp << "modbus-tcp://plc.local:502"
            << "plc.local";
        QTest::newRow("tcp ipv6") << "modbus-tcp://[::1]:502" << K::ModbusTcp
                                  << "modbus-tcp://[::1]:502"
                                  << "::1";
        QTest::newRow("tcp no host") << "modbus-tcp://:502" << K::ModbusTcp << ""
                                     << "";
        QTest::newRow("tcp port 0") << "modbus-tcp://h:0" << K::ModbusTcp << ""
                                    << "";
        QTest::newRow("tcp port too big") << "modbus-tcp://h:70000" << K::ModbusTcp << ""
                                          << "";
        QTest::newRow("tcp path") << "modbus-tcp://h:502/x" << K::ModbusTcp << ""
                                  << "";
        QTest::newRow("rtu") << "modbus-rtu:/dev/ttyUSB0" << K::ModbusRtu
                             << "modbus-rtu:/dev/ttyUSB0"
                             << "/dev/ttyUSB0";
        QTest::newRow("rtu empty") << "modbus-rtu:" << K::ModbusRtu << ""
                                   << "";
        // An unknown scheme, or one in the wrong case, is rejected.
        QTest::newRow("unknown") << "usb:1" << K::Simulated << ""
                                 << "";
        QTest::newRow("case matters") << "HWMON:cpu/temp1" << K::Simulated << ""
                                      << "";
    }
    void sourceValues() {
        QFETCH(QString, value);
        QFETCH(SourceKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, part);
        const SourceSpecParse p = parseSourceSpec(value);
        if (text.isEmpty()) {
            QVERIFY(!p.spec);
            // The error must quote the offending value as trimmed.
            QVERIFY(p.error.contains(value.trimmed()));
            return;
        }
        QVERIFY2(p.spec, qPrintable(p.error));
        QCOMPARE(p.spec->kind, kind);
        QCOMPARE(p.spec->text, text);
        // Only one of name, path and host is set for a kind, so their concatenation is that one
        // part.
        QCOMPARE(p.spec->name + p.spec->path + p.spec->host, part);
        // Round-trip: parsing the written text again must give the same text, for example the
        // added default port.
        QCOMPARE(parseSourceSpec(p.spec->text).spec->text, text); // the written form reads back
    }

    void modbusRegisters_data() {
        QTest::addColumn<QList<quint16>>("registers");
        QTest::addColumn<ModbusValueType>("type");
        QTest::addColumn<WordOrder>("order");
        QTest::addColumn<double>("scale");
        QTest::addColumn<std::optional<double>>("celsius");
        using T = ModbusValueType;
        const auto hi = WordOrder::HighFirst, lo = WordOrder::LowFirst;
        const std::optional<double> none;
        // 235 × 0.1 = 23.5. 0xff29 read as signed 16-bit is −215, so × 0.1 gives −21.5.
        QTest::newRow("int16") << QList<quint16>{235} << T::Int16 << hi << 0.1
                               << std::optional(23.5);
        QTest::newRow("int16 negative")
            << QList<quint16>{0xff29} << T::Int16 << hi << 0.1 << std::optional(-21.5);
        // 40000 is above the int16 maximum and only fits when read unsigned: 40000 × 0.01 = 400.
        QTest::newRow("uint16 above int16")
            << QList<quint16>{40000} << T::UInt16 << hi << 0.01 << std::optional(400.0);
        QTest::newRow("float32 high word first")
            << words(23.75f) << T::Float32 << hi << 1.0 << std::optional(23.75);
        QTest::newRow("float32 low word first")
            << QList<quint16>{words(-5.5f).at(1), words(-5.5f).at(0)} << T::Float32 << lo << 1.0
            << std::optional(-5.5);
        QTest::newRow("float32 wrong order reads wrong")
            << words(23.75f) << T::Float32 << lo << 1.0 << none; // a tiny denormal: 0x000041be
        // A NaN bit pattern is no reading.
        QTest::newRow("float32 NaN")
            << QList<quint16>{0x7fc0, 0} << T::Float32 << hi << 1.0 << none;
        // A float32 needs exactly two registers and an int16 exactly one; any other count is no
        // reading.
        QTest::newRow("float32 one register")
            << QList<quint16>{0x41be} << T::Float32 << hi << 1.0 << none;
        QTest::newRow("int16 two registers")
            << QList<quint16>{1, 2} << T::Int16 << hi << 1.0 << none;
        // 30000 × 10 = 300000, which is outside the range a temperature may take.
        QTest::newRow("scale to range") << QList<quint16>{30000} << T::UInt16 << hi << 10.0 << none;
    }
    void modbusRegisters() {
        QFETCH(QList<quint16>, registers);
        QFETCH(ModbusValueType, type);
        QFETCH(WordOrder, order);
        QFETCH(double, scale);
        QFETCH(std::optional<double>, celsius);
        const ReadResult r = decodeModbus(registers, type, order, scale);
        if (!celsius) {
            // Either not a temperature or so small that it is not the value written.
            QVERIFY(!r.good() || std::abs(*r.celsius) < 1e-30);
            return;
        }
        QVERIFY2(r.good(), qPrintable(r.reason));
        QCOMPARE(*r.celsius, *celsius);
    }

    void modbusSettings_data() {
        QTest::addColumn<QStringList>("keys"); // key=value under sensor/modbus/
        QTest::addColumn<QString>("taken");    // the options as taken, or the error
        // The fields in the order the slot prints them: unit, register, table, type, word order,
        // scale, timeout, baud, parity, data bits, stop bits.
        QTest::newRow("defaults") << QStringList() << "1 0 input int16 high 1 1000 9600 none 8 1";
        QTest::newRow("everything")
            << QStringList{"unit=17",        "register=3000",        "table=holding",
                           "type=float32",   "word_order=low_first", "scale=0.1",
                           "timeout_ms=250", "baud=19200",           "parity=even",
                           "data_bits=7",    "stop_bits=2"}
            << "17 3000 holding float32 low 0.1 250 19200 even 7 2";
        QTest::newRow("unknown key")
            << QStringList{"regsiter=3"} << "sensor/modbus/regsiter: clave desconocida";
        // Modbus unit ids stop at 247, and register values must be decimal, so 0x10 is refused. A
        // scale of zero is also refused.
        QTest::newRow("unit too high")
            << QStringList{"unit=248"} << "sensor/modbus/unit: valor no válido «248»";
        QTest::newRow("register not a number")
            << QStringList{"register=0x10"} << "sensor/modbus/register: valor no válido «0x10»";
        QTest::newRow("type unknown")
            << QStringList{"type=float"} << "sensor/modbus/type: valor no válido «float»";
        QTest::newRow("scale zero")
            << QStringList{"scale=0"} << "sensor/modbus/scale: valor no válido «0»";
        QTest::newRow("parity unknown")
            << QStringList{"parity=mark"} << "sensor/modbus/parity: valor no válido «mark»";
    }
    void modbusSettings() {
        QFETCH(QStringList, keys);
        QFETCH(QString, taken);
        QHash<QString, QString> hash;
        for (const QString &kv : keys)
            hash.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        const ModbusOptionsParse p = parseModbusOptions(hash);
        if (!p.error.isEmpty()) {
            QCOMPARE(p.error, taken);
            return;
        }
        const ModbusOptions &o = p.options;
        // Indexed by the enum's integer value, so this order has to follow the declaration of
        // ModbusValueType.
        const char *types[] = {"int16", "uint16", "float32"};
        const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                                .arg(o.unit)
                                .arg(o.address)
                                .arg(o.holding ? "holding" : "input")
                                .arg(types[static_cast<int>(o.type)])
                                .arg(o.order == WordOrder::HighFirst ? "high" : "low")
                                .arg(o.scale)
                                .arg(o.timeoutMs)
                                .arg(o.baud)
                                .arg(o.parity == QSerialPort::NoParity     ? "none"
                                     : o.parity == QSerialPort::EvenParity ? "even"
                                                                           : "odd")
                                .arg(int(o.dataBits))
                                .arg(int(o.stopBits));
        QCOMPARE(got, taken);
    }

    void cardConverter_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("atZero");
        QTest::addColumn<double>("at255");
        QTest::addColumn<double>("celsius");
        // The expected values match a straight line from atZero at raw 0 to at255 at raw 255. For
        // example, 51 gives −20 + 51 × 100 / 255 = 0. A falling scale gives 0 at 255.
        QTest::newRow("0") << 0 << -20.0 << 80.0 << -20.0;
        QTest::newRow("255") << 255 << -20.0 << 80.0 << 80.0;
        QTest::newRow("51") << 51 << -20.0 << 80.0 << 0.0;
        QTest::newRow("falling scale") << 255 << 100.0 << 0.0 << 0.0;
    }
    void cardConverter() {
        QFETCH(int, raw);
        QFETCH(double, atZero);
        QFETCH(double, at255);
        QFETCH(double, celsius);
        // Dereferenced without a check, because every row here expects a value.
        QCOMPARE(*adcCelsius(static_cast<quint8>(raw), atZero, at255).celsius, celsius);
    }

    void whenAReadingMayBeUsed_data() {
        QTest::addColumn<std::optional<double>>("lastGood");
        QTest::addColumn<int>("ageMs");
        QTest::addColumn<QString>("lastFault");
        QTest::addColumn<int>("sinceStartMs");
        QTest::addColumn<int>("inFlightMs"); // -1: no read under way
        QTest::addColumn<SensorSample::State>("state");
        QTest::addColumn<QString>("reason");
        using S = SensorSample::State;
        const std::optional<double> none, g(21.5);
        // The limit is 5000 ms. An age of exactly 5000 is still good, even with a read in flight,
        // while 5001 is stale.
        QTest::newRow("fresh") << g << 900 << "" << 60000 << -1 << S::Good << "";
        QTest::newRow("at the limit") << g << 5000 << "" << 60000 << 200 << S::Good << "";
        QTest::newRow("stale") << g << 5001 << "" << 60000 << -1 << S::Fault
                               << "la última lectura tiene 5 s";
        // Once the read in flight is itself older than the limit, the reason names the hung read.
        // A short in-flight read (100 ms) still reports the stale age. Seconds are truncated: 5600
        // ms shows as 5 s.
        QTest::newRow("stale, read hangs") << g << 7100 << "" << 60000 << 6100 << S::Fault
                                           << "la lectura no termina desde hace 6 s";
        QTest::newRow("stale, the last read was slow")
            << g << 5600 << "" << 60000 << 100 << S::Fault << "la última lectura tiene 5 s";
        // A later fault wins over a good reading only 100 ms old.
        QTest::newRow("fault after good") << g << 100 << "CRC" << 60000 << -1 << S::Fault << "CRC";
        // With no good reading yet, the state is Waiting until the start is older than the limit.
        // After that it is a fault, and a first fault is reported at once.
        QTest::newRow("first read under way") << none << 0 << "" << 750 << 750 << S::Waiting << "";
        QTest::newRow("first read too late")
            << none << 0 << "" << 5200 << 5200 << S::Fault << "ninguna lectura en 5 s";
        QTest::newRow("first read a fault")
            << none << 0 << "vacía" << 800 << -1 << S::Fault << "vacía";
    }
    void whenAReadingMayBeUsed() {
        QFETCH(std::optional<double>, lastGood);
        QFETCH(int, ageMs);
        QFETCH(QString, lastFault);
        QFETCH(int, sinceStartMs);
        QFETCH(int, inFlightMs);
        QFETCH(SensorSample::State, state);
        QFETCH(QString, reason);
        ReaderHistory h;
        h.lastGood = lastGood;
        h.lastGoodAgeMs = ageMs;
        h.lastFault = lastFault;
        h.sinceStartMs = sinceStartMs;
        // inFlightMs is set only for a read under way; otherwise it stays unset.
        if (inFlightMs >= 0)
            h.inFlightMs = inFlightMs;
        const SensorSample s = assessReading(h, 5000);
        QCOMPARE(s.state, state);
        QCOMPARE(s.reason, reason);
        // The value is compared only for Good, because the other states carry no reading to match.
        if (state == SensorSample::State::Good)
            QCOMPARE(s.celsius, *lastGood);
    }

    void statusText_data() {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<QString>("text");
        // One decimal, rounded: 99.96 becomes 100.0. A value that rounds to zero from below prints
        // as 0.0, not −0.0.
        QTest::newRow("one decimal") << 21.437 << "21.4 °C";
        QTest::newRow("whole") << 85.0 << "85.0 °C";
        QTest::newRow("negative zero") << -0.04 << "0.0 °C";
        QTest::newRow("negative") << -7.26 << "-7.3 °C";
        QTest::newRow("rounds") << 99.96 << "100.0 °C";
    }
    void statusText() {
        QFETCH(double, celsius);
        QFETCH(QString, text);
        QCOMPARE(celsiusText(celsius), text);
    }
};

QTEST_GUILESS_MAIN(TestSensorFormats)
#include "test_sensorformats.moc"
