// The settings readers: each default works without a file, a stored value wins, and the
// values land in the program's own INI file.
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

using namespace orvelo;

namespace {

using Reader = QString (*)();

Reader readerOf(const QString &key) {
    if (key == settings::serial::kDevice)
        return &settings::serial::device;
    if (key == settings::io::kDevice)
        return &settings::io::device;
    if (key == settings::io::kBase)
        return &settings::io::base;
    if (key == settings::report::kPath)
        return &settings::report::path;
    if (key == settings::sensor::kSource)
        return &settings::sensor::source;
    if (key == settings::sensor::kSysfsRoot)
        return &settings::sensor::sysfsRoot;
    if (key == settings::datalog::kFolder)
        return &settings::datalog::folder;
    if (key == settings::mqtt::kHost)
        return &settings::mqtt::host;
    if (key == settings::mqtt::kPort)
        return &settings::mqtt::port;
    if (key == settings::mqtt::kTopic)
        return &settings::mqtt::topic;
    if (key == settings::source::kKind)
        return &settings::source::kind;
    return nullptr;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { settings::useProgram(settings::kController); }

    void readers_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("stored");
        QTest::newRow("serial port 1") << QString(settings::serial::kDevice) << "/dev/ttyS0"
                                       << "/dev/ttyUSB0";
        QTest::newRow("card: the simulated card file")
            << QString(settings::io::kDevice)
            << QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/ioport"
            << "/dev/port";
        QTest::newRow("card: base address") << QString(settings::io::kBase) << "0x104"
                                            << "0xe000";
        QTest::newRow("shift report")
            << QString(settings::report::kPath)
            << QDir::homePath() + "/VORN/ESCUELA/Progra2/Avbp/cap23/Reporte.txt"
            << "/srv/turnos/R.txt";
        QTest::newRow("temperature source: the simulated draw")
            << QString(settings::sensor::kSource) << ""
            << "hwmon:coretemp/temp1";
        QTest::newRow("sysfs root") << QString(settings::sensor::kSysfsRoot) << "/"
                                    << "/srv/fake-sys";
        QTest::newRow("data log folder")
            << QString(settings::datalog::kFolder)
            << QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            << "/srv/registro";
        QTest::newRow("broker: off") << QString(settings::mqtt::kHost) << ""
                                     << "broker.planta";
        QTest::newRow("broker port") << QString(settings::mqtt::kPort) << "1883"
                                     << "8883";
        QTest::newRow("topic prefix")
            << QString(settings::mqtt::kTopic) << "orvelo/" + QSysInfo::machineHostName()
            << "planta/recinto7";
        QTest::newRow("monitor's source") << QString(settings::source::kKind) << "serial"
                                          << "mqtt";
    }

    void keepDays_data() {
        QTest::addColumn<QVariant>("stored"); // invalid: not set
        QTest::addColumn<int>("days");
        QTest::newRow("not set") << QVariant() << 90;
        QTest::newRow("thirty") << QVariant("30") << 30;
        QTest::newRow("keep all") << QVariant("0") << 0;
        QTest::newRow("negative") << QVariant("-1") << 90;
        QTest::newRow("not a number") << QVariant("treinta") << 90;
    }

    void keepDays() {
        QFETCH(QVariant, stored);
        QFETCH(int, days);
        settings::remove(settings::datalog::kKeepDays);
        if (stored.isValid())
            settings::write(settings::datalog::kKeepDays, stored);
        QCOMPARE(settings::datalog::keepDays(), days);
    }

    void switches() {
        for (QLatin1StringView key : {settings::datalog::kEnabled, settings::mqtt::kTls})
            settings::remove(key);
        QCOMPARE(settings::datalog::enabled(), true);
        QCOMPARE(settings::mqtt::tls(), false);
        settings::write(settings::datalog::kEnabled, QStringLiteral("false"));
        settings::write(settings::mqtt::kTls, QStringLiteral("true"));
        QCOMPARE(settings::datalog::enabled(), false);
        QCOMPARE(settings::mqtt::tls(), true);
    }

    void readers() {
        QFETCH(QString, key);
        QFETCH(QString, fallback);
        QFETCH(QString, stored);
        const Reader read = readerOf(key);
        QVERIFY(read);
        settings::remove(key);
        QCOMPARE(read(), fallback);
        settings::write(key, stored);
        QCOMPARE(read(), stored);
        settings::remove(key);
        QCOMPARE(read(), fallback);
    }

    void programFileIsIni() {
        QCOMPARE(settings::fileName(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     "/Orvelo/talvor.ini");
        settings::write(settings::serial::kDevice, QStringLiteral("/dev/ttyS1"));
        QFile file(settings::fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[serial]\ndevice=/dev/ttyS1\n"));
    }

    void accountsReplaceTheGroup() {
        QVERIFY(settings::accounts::store({{"a", "1"}, {"b", "2"}}).isEmpty());
        QCOMPARE(settings::accounts::hashes(), (QHash<QString, QString>{{"a", "1"}, {"b", "2"}}));
        QVERIFY(settings::accounts::store({{"b", "3"}}).isEmpty());
        QCOMPARE(settings::accounts::hashes(), (QHash<QString, QString>{{"b", "3"}}));
        settings::remove(settings::accounts::kGroup);
        QVERIFY(settings::accounts::hashes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
