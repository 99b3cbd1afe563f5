// Every sysfs and file format, read by the sources themselves from a fake sysfs tree.
#include "sensor/sourcespec.h"
#include "sensor/sysfssources.h"
#include "support/sysfstree.h"

#include <QTest>
#include <future>
#include <sys/stat.h>
#include <thread>

using namespace orvelo;

// Lets std::optional<double> be a QTest column type; an empty optional in the "celsius" column
// means the row expects no reading.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Paths are relative to the fake tree's root, with no leading slash; kW1 is the directory of the
// one 1-Wire device every w1 row reads.
const QString kHw = QStringLiteral("sys/class/hwmon/");
const QString kW1 = QStringLiteral("sys/bus/w1/devices/28-0316a2795bff/");
const QString kIio = QStringLiteral("sys/bus/iio/devices/");

// Parses a spec the test itself wrote and builds its read against the fake root. A spec that does
// not parse is a mistake in the test, so qFatal stops the run instead of failing one row.
BlockingRead readOf(const QString &value, const QString &root, qint64 staleMs = kDefaultStaleMs) {
    const SourceSpecParse parsed = parseSourceSpec(value);
    if (!parsed.spec)
        qFatal("bad spec in test: %s", qPrintable(parsed.error));
    return blockingReadFor(*parsed.spec, root, staleMs);
}

// The read's result, or a fault saying it hung: a read that blocks (a FIFO with no writer)
// fails the case instead of the whole run; its thread is left behind.
ReadResult within5s(const BlockingRead &read) {
    // The promise is shared so the detached thread keeps it alive: after a timeout the thread may
    // still finish later and set the value without touching freed memory.
    auto result = std::make_shared<std::promise<ReadResult>>();
    std::future<ReadResult> done = result->get_future();
    // The lambda copies the read, so the thread does not depend on the caller's object once this
    // function returns.
    std::thread([read, result] { result->set_value(read()); }).detach();
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return ReadResult::fault(QStringLiteral("the read blocked"));
    return done.get();
}

} // namespace

class TestSensorFiles : public QObject {
    Q_OBJECT

private slots:
    // Each entry in "files" is "path=content" under the tree root, and <dir>, <fifo> and <device>
    // stand for a directory, a FIFO or a device node. "fault" only has to be a substring of the
    // reason.
    void firstRead_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<std::optional<double>>("celsius");
        QTest::addColumn<QString>("fault"); // a part of the reason, when no reading

        const std::optional<double> none;
        const QString cpu = kHw + QStringLiteral("hwmon3/");
        // A second chip named acpitz, with a plausible 99000 input, makes sure the source picks
        // its chip by name and not by the first hwmon directory it finds.
        const QStringList chips = {kHw + "hwmon0/name=acpitz\\n", kHw + "hwmon0/temp1_input=99000",
                                   cpu + "name=cpu\\n"};
        auto hw = [&](QStringList more) { return chips + more; };
        const QString h = QStringLiteral("hwmon:cpu/temp1");
        // hwmon inputs are in millidegrees: 45250 gives 45.25 °C and -1500 gives -1.5 °C.
        QTest::newRow("hwmon good")
            << h << hw({cpu + "temp1_input=45250\\n"}) << std::optional(45.25) << "";
        QTest::newRow("hwmon negative")
            << h << hw({cpu + "temp1_input=-1500\\n"}) << std::optional(-1.5) << "";
        // A set temp1_fault turns a good input into no reading, and a fault file holding 0 leaves
        // it good. Content that is not a number, including an empty file, is a fault of its own
        // that quotes the content.
        QTest::newRow("hwmon fault flag")
            << h << hw({cpu + "temp1_input=45250\\n", cpu + "temp1_fault=1\\n"}) << none
            << "en falla";
        QTest::newRow("hwmon fault flag clear")
            << h << hw({cpu + "temp1_input=30000\\n", cpu + "temp1_fault=0\\n"})
            << std::optional(30.0) << "";
        QTest::newRow("hwmon fault flag not a number")
            << h << hw({cpu + "temp1_input=30000\\n", cpu + "temp1_fault=x\\n"}) << none
            << "indicador de falla del chip no es un número: «x»";
        QTest::newRow("hwmon fault flag empty")
            << h << hw({cpu + "temp1_input=30000\\n", cpu + "temp1_fault="}) << none
            << "indicador de falla del chip no es un número: «»";
        QTest::newRow("hwmon empty read") << h << hw({cpu + "temp1_input="}) << none << "vacía";
        QTest::newRow("hwmon missing input")
            << h << hw({cpu + "temp2_input=1000"}) << none << "temp1_input: No such file";
        // A directory, a FIFO or a missing file in place of temp1_input each fails with its own
        // reason; the FIFO rows depend on within5s so a blocking open fails only the row.
        QTest::newRow("hwmon directory in place")
            << h << hw({cpu + "temp1_input=<dir>"}) << none << "Is a directory";
        QTest::newRow("hwmon garbage")
            << h << hw({cpu + "temp1_input=4x5\\n"}) << none << "no es un número: «4x5?»";
        QTest::newRow("hwmon input is a FIFO")
            << h << hw({cpu + "temp1_input=<fifo>"}) << none << "temp1_input: es una FIFO";
        QTest::newRow("hwmon fault flag is a FIFO")
            << h << hw({cpu + "temp1_input=30000", cpu + "temp1_fault=<fifo>"}) << none
            << "temp1_fault: es una FIFO";
        // When the chip's name file is a FIFO, the chip is not matched at all, so the read reports
        // no chip named cpu instead of blocking.
        QTest::newRow("hwmon name is a FIFO")
            << h << QStringList{cpu + "name=<fifo>", cpu + "temp1_input=30000"} << none
            << "ningún chip hwmon llamado «cpu»";
        QTest::newRow("hwmon no such chip") << QStringLiteral("hwmon:nvme/temp1") << chips << none
                                            << "ningún chip hwmon llamado «nvme»";
        // Two chips with the same name are an error that gives the count; neither chip is picked.
        QTest::newRow("hwmon two chips one name")
            << h << hw({cpu + "temp1_input=1000", kHw + "hwmon9/name=cpu"}) << none
            << "hay 2 chips hwmon llamados «cpu»";
        // An empty tree, with no hwmon class directory at all, still yields the no-chip reason.
        QTest::newRow("hwmon no hwmon class") << h << QStringList() << none << "ningún chip";

        const QString w = QStringLiteral("w1:28-0316a2795bff");
        // Both lines of a w1_slave file: the first ends in the checksum verdict, the second stops
        // at "t=", so each row appends its own millidegree value.
        const QString yes = "72 01 4b 46 7f ff 0e 10 57 : crc=57 YES\\n"
                            "72 01 4b 46 7f ff 0e 10 57 t=";
        // The temperature file is in millidegrees: 21437 gives 21.437 °C.
        QTest::newRow("w1 temperature")
            << w << QStringList{kW1 + "temperature=21437\\n"} << std::optional(21.437) << "";
        QTest::newRow("w1 negative")
            << w << QStringList{kW1 + "temperature=-10125\\n"} << std::optional(-10.125) << "";
        QTest::newRow("w1 empty read") << w << QStringList{kW1 + "temperature="} << none << "vacía";
        // 85000 on a first read is the chip's power-on value and is refused;
        // w1PowerOnValueNeedsAWarmSensor covers the later-read cases.
        QTest::newRow("w1 85000 at start")
            << w << QStringList{kW1 + "temperature=85000\\n"} << none << "encendido";
        QTest::newRow("w1_slave YES") << w << QStringList{kW1 + "w1_slave=" + yes + "23125\\n"}
                                      << std::optional(23.125) << "";
        // A NO verdict on the checksum line rejects the value on the second line, even though that
        // value is well formed.
        QTest::newRow("w1_slave NO")
            << w
            << QStringList{kW1 + "w1_slave=72 01 4b 46 7f ff 0e 10 57 : crc=12 NO\\n"
                                 "72 01 4b 46 7f ff 0e 10 57 t=23125\\n"}
            << none << "CRC";
        QTest::newRow("w1_slave 85000 at start")
            << w << QStringList{kW1 + "w1_slave=" + yes + "85000\\n"} << none << "encendido";
        // All-zero bytes with a YES verdict still count as a device that does not answer.
        QTest::newRow("w1_slave nothing on the bus")
            << w
            << QStringList{kW1 + "w1_slave=00 00 00 00 00 00 00 00 00 : crc=00 YES\\n"
                                 "00 00 00 00 00 00 00 00 00 t=0\\n"}
            << none << "no responde";
        QTest::newRow("w1_slave empty") << w << QStringList{kW1 + "w1_slave="} << none << "vacía";
        // A w1_slave file with only the first line is a format that is not recognised.
        QTest::newRow("w1_slave one line")
            << w << QStringList{kW1 + "w1_slave=72 01 4b 46 7f ff 0e 10 57 : crc=57 YES\\n"} << none
            << "no reconocido";
        // Only the bus master exists, so the device directory named by the spec is missing and the
        // reason says it is not connected.
        QTest::newRow("w1 unplugged") << w << QStringList{"sys/bus/w1/devices/w1_bus_master1/x=1"}
                                      << none << "no está conectado";
        QTest::newRow("w1 temperature is a directory")
            << w << QStringList{kW1 + "temperature=<dir>"} << none << "Is a directory";
        QTest::newRow("w1 w1_slave is a device")
            << w << QStringList{kW1 + "w1_slave=<device>"} << none << "es un dispositivo";

        const QString i = QStringLiteral("iio:max31856");
        const QString tc = kIio + QStringLiteral("iio:device1/");
        // Another IIO device with its own in_temp_raw makes sure the device is chosen by its name
        // file.
        const QStringList iio = {kIio + "iio:device0/name=ads1015\\n",
                                 kIio + "iio:device0/in_temp_raw=7", tc + "name=max31856\\n"};
        // The expected values match (raw + offset) × scale / 1000: (1000 − 200) × 62.5 = 50000, so
        // 50.0 °C.
        QTest::newRow("iio raw offset scale")
            << i
            << iio + QStringList{tc + "in_temp_raw=1000\\n", tc + "in_temp_offset=-200\\n",
                                 tc + "in_temp_scale=62.500000\\n"}
            << std::optional(50.0) << "";
        // With no offset, −64 × 0.0625 = −4, so −0.004 °C; with neither offset nor scale, 21500 is
        // read as millidegrees, so 21.5 °C.
        QTest::newRow("iio raw and scale")
            << i << iio + QStringList{tc + "in_temp_raw=-64\\n", tc + "in_temp_scale=0.0625\\n"}
            << std::optional(-0.004) << "";
        QTest::newRow("iio raw only")
            << i << iio + QStringList{tc + "in_temp_raw=21500\\n"} << std::optional(21.5) << "";
        QTest::newRow("iio read fails")
            << i << iio + QStringList{tc + "in_temp_raw=<dir>"} << none << "in_temp_raw: Is a";
        // An empty scale file is a bad number, not a missing scale.
        QTest::newRow("iio bad scale")
            << i << iio + QStringList{tc + "in_temp_raw=1", tc + "in_temp_scale=\\n"} << none
            << "no es un número";
        QTest::newRow("iio raw is a FIFO")
            << i << iio + QStringList{tc + "in_temp_raw=<fifo>"} << none << "es una FIFO";
        QTest::newRow("iio no such device") << QStringLiteral("iio:max6675") << iio << none
                                            << "ningún dispositivo IIO llamado «max6675»";

        // The %1 is replaced by the tree root in firstRead, because file sources must name an
        // absolute path.
        const QString f = QStringLiteral("file:%1/t.txt");
        // The file holds plain degrees, not millidegrees. Surrounding spaces are accepted, but a
        // comma is not a decimal separator.
        QTest::newRow("file decimal")
            << f << QStringList{"t.txt=23.5\\n"} << std::optional(23.5) << "";
        QTest::newRow("file negative")
            << f << QStringList{"t.txt=  -4 "} << std::optional(-4.0) << "";
        QTest::newRow("file comma")
            << f << QStringList{"t.txt=23,5"} << none << "no es un número: «23,5»";
        QTest::newRow("file words") << f << QStringList{"t.txt=hot"} << none << "no es un número";
        QTest::newRow("file empty") << f << QStringList{"t.txt=\\n"} << none << "vacía";
        // nan gives no reading; the empty fault only asserts that there is no reading, since every
        // reason contains it.
        QTest::newRow("file nan") << f << QStringList{"t.txt=nan"} << none << "";
        // Values that parse but cannot be a temperature sample are out of range at both ends.
        QTest::newRow("file below absolute zero")
            << f << QStringList{"t.txt=-300"} << none << "fuera de rango";
        QTest::newRow("file too large for a sample")
            << f << QStringList{"t.txt=40000"} << none << "fuera de rango";
        QTest::newRow("file missing") << f << QStringList() << none << "No such file";
        QTest::newRow("file is a directory")
            << f << QStringList{"t.txt=<dir>"} << none << "Is a directory";
        QTest::newRow("file is a FIFO") << f << QStringList{"t.txt=<fifo>"} << none << "FIFO";
        QTest::newRow("file is a device")
            << f << QStringList{"t.txt=<device>"} << none << "es un dispositivo";
        // A 300-character file is rejected as too long, not parsed.
        QTest::newRow("file too long")
            << f << QStringList{"t.txt=" + QString(300, u'1')} << none << "más largo";
    }
    void firstRead() {
        QFETCH(QString, source);
        QFETCH(QStringList, files);
        QFETCH(std::optional<double>, celsius);
        QFETCH(QString, fault);
        SysfsTree tree;
        tree.writeAll(files);
        const ReadResult r =
            within5s(readOf(source.replace(QStringLiteral("%1"), tree.root()), tree.root()));
        if (celsius) {
            QVERIFY2(r.good(), qPrintable(r.reason));
            QCOMPARE(*r.celsius, *celsius);
        } else {
            // On failure, the message shows the value that was read anyway, or 0 when there was
            // none.
            QVERIFY2(!r.good(), qPrintable(QString::number(r.celsius.value_or(0))));
            QVERIFY2(r.reason.contains(fault), qPrintable(r.reason));
        }
    }

    // A file whose writer has stopped is no reading once it is older than the limit.
    void fileNotModifiedForLongIsNoReading_data() {
        // Negative values put the modification time in the past, and 60 puts it in the future.
        QTest::addColumn<int>("modifiedS"); // seconds from now
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("fault"); // empty: a reading
        QTest::newRow("just written") << 0 << 5000 << "";
        QTest::newRow("within the limit") << -3 << 5000 << "";
        // An 8-second-old file against a 5000 ms limit is refused, but a 10000 ms limit takes it.
        // The limit is printed in seconds, so 1500 ms shows as 1.5 s.
        QTest::newRow("older than the limit")
            << -8 << 5000 << "el archivo no se modifica desde hace 8 s (límite: 5 s)";
        QTest::newRow("a longer limit") << -8 << 10000 << "";
        QTest::newRow("a fraction of a second")
            << -2 << 1500 << "el archivo no se modifica desde hace 2 s (límite: 1.5 s)";
        // A time far in the future is refused as well.
        QTest::newRow("far in the future") << 60 << 5000 << "s en el futuro (límite: 5 s)";
    }
    void fileNotModifiedForLongIsNoReading() {
        QFETCH(int, modifiedS);
        QFETCH(int, limitMs);
        QFETCH(QString, fault);
        SysfsTree tree;
        tree.write(QStringLiteral("t.txt"), "23.5\n");
        QFile file(tree.path(QStringLiteral("t.txt")));
        // The file is opened because QFile::setFileTime needs an open file.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(modifiedS),
                                 QFileDevice::FileModificationTime));
        const ReadResult r =
            readOf(QStringLiteral("file:") + file.fileName(), tree.root(), limitMs)();
        if (fault.isEmpty()) {
            QVERIFY2(r.good(), qPrintable(r.reason));
            QCOMPARE(*r.celsius, 23.5);
        } else {
            QVERIFY2(r.reason.contains(fault), qPrintable(r.reason));
        }
    }

    // 85000 is the chip's value before any conversion: a fault at start, a reading only when
    // the sensor was already there.
    void w1PowerOnValueNeedsAWarmSensor() {
        SysfsTree tree;
        // The read is built before any file exists and is called again after each write. The
        // verdict on 85000 depends on what this same read saw before, so the calls must run in
        // this order.
        BlockingRead read = readOf(QStringLiteral("w1:28-0316a2795bff"), tree.root());
        tree.write(kW1 + "temperature", "85000\n");
        QVERIFY(!read().good());
        tree.write(kW1 + "temperature", "30000\n");
        // After a good 30 °C, a 85000 is still refused as a jump. Once 84.5 °C has been read,
        // 85000 is close enough to be a real reading.
        QCOMPARE(*read().celsius, 30.0);
        tree.write(kW1 + "temperature", "85000\n");
        QVERIFY(!read().good()); // a jump from 30 °C: the chip restarted
        tree.write(kW1 + "temperature", "84500\n");
        QCOMPARE(*read().celsius, 84.5);
        tree.write(kW1 + "temperature", "85000\n");
        QCOMPARE(*read().celsius, 85.0);
    }

    // hwmonN numbers change when a driver is reloaded; the chip is followed by its name.
    void hwmonFollowsTheChipToANewNumber() {
        SysfsTree tree;
        tree.writeAll({kHw + "hwmon1/name=cpu", kHw + "hwmon1/temp2_input=40000"});
        BlockingRead read = readOf(QStringLiteral("hwmon:cpu/temp2"), tree.root());
        // Removing the chip makes the read fail; a new hwmon directory with the same name is found
        // on the next call of the same read, so the name is looked up again on each read.
        QCOMPARE(*read().celsius, 40.0);
        tree.remove(kHw + "hwmon1");
        QVERIFY(!read().good());
        tree.writeAll({kHw + "hwmon4/name=cpu", kHw + "hwmon4/temp2_input=41000"});
        QCOMPARE(*read().celsius, 41.0);
    }

    // What talvor-sensors lists, straight from the tree.
    void findsEveryTemperatureInput() {
        SysfsTree tree;
        // The tree mixes inputs to be found with entries to be skipped. Among them are in0_input,
        // which is not a temperature, the bus master, a 28- device with no reading file, and an
        // IIO device with only a voltage input. Two hwmon chips are both named nvme.
        tree.writeAll({kHw + "hwmon10/name=nvme", kHw + "hwmon10/temp1_input=1",
                       kHw + "hwmon2/name=coretemp", kHw + "hwmon2/temp1_input=1",
                       kHw + "hwmon2/temp1_label=Package id 0\\n", kHw + "hwmon2/temp10_input=1",
                       kHw + "hwmon2/temp2_input=1", kHw + "hwmon2/in0_input=1",
                       kHw + "hwmon11/name=nvme", kHw + "hwmon11/temp1_input=1",
                       "sys/bus/w1/devices/w1_bus_master1/name=w1", kW1 + "w1_slave=x",
                       "sys/bus/w1/devices/3b-000000123456/temperature=1",
                       "sys/bus/w1/devices/28-000000000001/name=no reading file",
                       kIio + "iio:device0/name=ads1015", kIio + "iio:device0/in_voltage0_raw=1",
                       kIio + "iio:device1/name=max31856", kIio + "iio:device1/in_temp_raw=1"});
        QStringList listed;
        // Each line is group, spec, [label] and problem, so a sensor without a problem ends in a
        // space.
        for (const FoundSensor &s : findSensors(tree.root()))
            listed << QStringLiteral("%1 %2 [%3] %4").arg(s.group, s.spec.text, s.label, s.problem);
        // The expected order shows chips sorted by name and inputs by number (temp2 before
        // temp10), although the tree lists them otherwise. Both nvme chips are listed with the
        // duplicate problem. A w1_slave with unparsable content and the 3b- family device are
        // listed, so the listing does not read the values.
        QCOMPARE(listed, (QStringList{
                             "hwmon hwmon:coretemp/temp1 [Package id 0] ",
                             "hwmon hwmon:coretemp/temp2 [] ",
                             "hwmon hwmon:coretemp/temp10 [] ",
                             "hwmon hwmon:nvme/temp1 [] hay 2 chips con este nombre",
                             "hwmon hwmon:nvme/temp1 [] hay 2 chips con este nombre",
                             "1-Wire w1:28-0316a2795bff [] ",
                             "1-Wire w1:3b-000000123456 [] ",
                             "IIO iio:max31856 [] ",
                         }));
    }
};

QTEST_GUILESS_MAIN(TestSensorFiles)
#include "test_sensorfiles.moc"
