// talvor-sensors over a fake sysfs tree: what it lists, the value to write, and that it
// changes nothing.
#include "support/sysfstree.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Every file's path, size, time and bytes.
QStringList snapshot(const QString &root) {
    // Records each entry under root as one line of path, size, modification time to the
    // millisecond and the file's bytes in hex, so comparing two snapshots shows any new, removed,
    // rewritten or merely touched file.
    QStringList out;
    // System takes in FIFOs, sockets and device nodes as well as plain files, and Subdirectories
    // walks the whole tree.
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile f(info.filePath());
        // Only an entry that is a file and opens for reading has its bytes recorded; for anything
        // else the bytes part stays empty and size and time still count.
        const QByteArray bytes = info.isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : "";
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(info.filePath(), QString::number(info.size()),
                        info.lastModified().toString(Qt::ISODateWithMs),
                        QString::fromUtf8(bytes.toHex()));
    }
    // Sorted because the iterator's order is not fixed, and two runs over an unchanged tree must
    // compare equal.
    out.sort();
    return out;
}

// Runs the built tool, waits at most 20 s, and returns only its standard output; standard error is
// left unread, and the exit code is stored only when asked for.
QString run(const QStringList &arguments, int *exitCode = nullptr) {
    QProcess p;
    p.start(QStringLiteral(TALVOR_SENSORS), arguments);
    // A tool that never ends stops the whole test run here rather than failing one case.
    if (!p.waitForFinished(20000))
        qFatal("talvor-sensors did not end");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tail the tool prints after every listing, and also when it finds nothing, so each expected
// output is the listing plus this text.
const QString kOther = QStringLiteral(
    "\nSe escribe en ~/.config/Orvelo/talvor.ini, sección [sensor], clave source. Otras "
    "fuentes:\n"
    "  file:/RUTA (un número en °C), card:adc (puerto A de la tarjeta),\n"
    "  modbus-tcp://EQUIPO:502, modbus-rtu:/dev/ttyUSB0 (con las claves sensor/modbus/*),\n"
    "  enclosure (un recinto simulado que sigue las salidas, con las claves "
    "sensor/enclosure/*).\n");

} // namespace

class TestSensorsTool : public QObject {
    Q_OBJECT

private slots:
    void listsEachSensorWithItsValue() {
        SysfsTree tree;
        // Worked values: temp1_input 27800 gives 27.8 °C; the IIO raw 3448 times scale 62.5 is
        // 215500, shown as 215.5 °C; two chips share the name nvme, so both lines come out
        // unusable.
        tree.writeAll({
            "sys/class/hwmon/hwmon0/name=acpitz\\n",
            "sys/class/hwmon/hwmon0/temp1_input=27800\\n",
            "sys/class/hwmon/hwmon2/name=coretemp\\n",
            "sys/class/hwmon/hwmon2/temp1_input=45000\\n",
            "sys/class/hwmon/hwmon2/temp1_label=Package id 0\\n",
            "sys/class/hwmon/hwmon2/temp2_input=43000\\n",
            "sys/class/hwmon/hwmon2/temp2_label=Core 0\\n",
            "sys/class/hwmon/hwmon2/temp2_fault=1\\n",
            "sys/class/hwmon/hwmon5/name=nvme\\n",
            "sys/class/hwmon/hwmon5/temp1_input=38850\\n",
            "sys/class/hwmon/hwmon6/name=nvme\\n",
            "sys/class/hwmon/hwmon6/temp1_input=36850\\n",
            "sys/bus/w1/devices/w1_bus_master1/name=w1_bus_master1\\n",
            "sys/bus/w1/devices/28-0316a2795bff/w1_slave=4b 01 4b 46 7f ff 05 10 e1 : crc=e1 YES\\n"
            "4b 01 4b 46 7f ff 05 10 e1 t=20687\\n",
            "sys/bus/iio/devices/iio:device0/name=max31856\\n",
            "sys/bus/iio/devices/iio:device0/in_temp_raw=3448\\n",
            "sys/bus/iio/devices/iio:device0/in_temp_scale=62.500000\\n",
        });
        // Taken after the tree is written and compared again after the run, so any write, new file
        // or changed time made by the tool fails the case.
        const QStringList before = snapshot(tree.root());
        int exitCode = -1;
        // --sysfs-root makes the tool read this temporary tree instead of the machine's own.
        const QString out = run({QStringLiteral("--sysfs-root"), tree.root()}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(out,
                 QStringLiteral("Sensores de temperatura bajo %1:\n"
                                "\nhwmon\n"
                                "  sensor/source=hwmon:acpitz/temp1  27.8 °C\n"
                                "  sensor/source=hwmon:coretemp/temp1  «Package id 0»  45.0 °C\n"
                                "  sensor/source=hwmon:coretemp/temp2  «Core 0»  falla: el chip "
                                "marca la entrada en falla\n"
                                "  sensor/source=hwmon:nvme/temp1  no utilizable: hay 2 chips con "
                                "este nombre\n"
                                "  sensor/source=hwmon:nvme/temp1  no utilizable: hay 2 chips con "
                                "este nombre\n"
                                "\n1-Wire\n"
                                "  sensor/source=w1:28-0316a2795bff  20.7 °C\n"
                                "\nIIO\n"
                                "  sensor/source=iio:max31856  215.5 °C\n")
                         .arg(tree.root()) +
                     kOther);
        QCOMPARE(snapshot(tree.root()), before);
    }

    // What a chip says cannot block the tool nor reach the terminal as control characters.
    void fifoAndControlCharactersInTheTree() {
        SysfsTree tree;
        tree.writeAll(
            {"sys/class/hwmon/hwmon0/name=<fifo>", "sys/class/hwmon/hwmon0/temp1_input=1000",
             "sys/class/hwmon/hwmon1/name=cpu\\n", "sys/class/hwmon/hwmon1/temp1_input=<fifo>",
             "sys/class/hwmon/hwmon1/temp2_input=41000\\n",
             "sys/class/hwmon/hwmon1/temp2_label=<fifo>"});
        // The label holds an escape sequence, a bell, a right-to-left override and a carriage
        // return; the literal is split before "0" because otherwise that digit would join the \xae
        // hex escape.
        tree.write(QStringLiteral("sys/class/hwmon/hwmon1/temp1_label"),
                   "Core\x1b]0;owned\x07 \xe2\x80\xae"
                   "0\r\n");
        // Every control character comes out as "?", and the FIFO input is a fault on its own line;
        // the chip whose name is a FIFO does not appear at all.
        QCOMPARE(run({QStringLiteral("--sysfs-root"), tree.root()}),
                 QStringLiteral("Sensores de temperatura bajo %1:\n"
                                "\nhwmon\n"
                                "  sensor/source=hwmon:cpu/temp1  «Core?]0;owned? ?0»  falla: "
                                "%1/sys/class/hwmon/hwmon1/temp1_input: es una FIFO, no un "
                                "archivo común\n"
                                "  sensor/source=hwmon:cpu/temp2  41.0 °C\n")
                         .arg(tree.root()) +
                     kOther);
    }

    // A list that never reached its reader (a full disk, here /dev/full) is no success.
    void listThatCannotBeWrittenFails() {
        SysfsTree tree;
        tree.writeAll({"sys/class/hwmon/hwmon0/name=acpitz\\n",
                       "sys/class/hwmon/hwmon0/temp1_input=27800\\n"});
        QProcess p;
        // Every write to /dev/full fails with ENOSPC, so the listing can never be written.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(TALVOR_SENSORS), {QStringLiteral("--sysfs-root"), tree.root()});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        // Built from strerror so the expected text matches the local C library's wording.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
                 QStringLiteral("talvor-sensors: no se puede escribir la salida: %1\n")
                     .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    }

    // An empty tree: only the not-found sentence and the tail; the exit code is not checked here.
    void saysWhenThereIsNone() {
        SysfsTree tree;
        QCOMPARE(run({QStringLiteral("--sysfs-root"), tree.root()}),
                 QStringLiteral("No se encontró ningún sensor de temperatura bajo %1.\n")
                         .arg(tree.root()) +
                     kOther);
    }
};

QTEST_GUILESS_MAIN(TestSensorsTool)
#include "test_sensorstool.moc"
