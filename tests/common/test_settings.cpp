// The settings readers: each default works without a file, a stored value wins, and the
// values land in the program's own INI file.
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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

    QTemporaryDir m_system;

private slots:
    void initTestCase() {
        // Whoever starts a program sets its environment: it does not move the system file.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_system.path()));
        settings::useProgram(settings::kController);
        QCOMPARE(settings::accounts::systemFileName(),
                 QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR "/Orvelo/talvor.ini"));
    }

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

    // A program started with a capability takes the card's device and base from the
    // system-wide file alone, and only from one that root alone can change.
    void cardFromTheSystemFileOnly_data() {
        QTest::addColumn<QByteArray>("systemFile"); // empty: none
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("source"); // what the status line names
        const QString simulated = settings::io::simulatedDevice();
        QTest::newRow("no system file: the defaults") << QByteArray() << 0 << simulated << "0x104"
                                                      << "talvor.ini";
        QTest::newRow("the system file's")
            << QByteArray("[io]\ndevice=/dev/port\nbase=0xe000\n") << 0644 << "/dev/port"
            << "0xe000"
            << "talvor.ini";
        QTest::newRow("others can write it: the defaults")
            << QByteArray("[io]\ndevice=/dev/port\nbase=0xe000\n") << 0664 << simulated << "0x104"
            << "valores de fábrica";
    }
    void cardFromTheSystemFileOnly() {
        QFETCH(QByteArray, systemFile);
        QFETCH(int, mode);
        QFETCH(QString, device);
        QFETCH(QString, base);
        QFETCH(QString, source);
        if (mode && ::geteuid() != 0)
            QSKIP("the system file must be root's");
        QTemporaryDir system;
        settings::accounts::useSystemFolder(system.path());
        const QString file = settings::accounts::systemFileName();
        if (!systemFile.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(systemFile);
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        settings::write(settings::io::kDevice, QStringLiteral("/dev/other"));
        settings::write(settings::io::kBase, QStringLiteral("0x300"));
        settings::io::useSystemFileOnly();
        const QString gotDevice = settings::io::device();
        const QString gotBase = settings::io::base();
        const QString gotSource = settings::io::sourceFile();
        settings::io::useSystemFileOnly(false);
        settings::remove(settings::io::kDevice);
        settings::remove(settings::io::kBase);
        QCOMPARE(gotDevice, device);
        QCOMPARE(gotBase, base);
        QVERIFY2(gotSource.contains(source) && gotSource.contains(file), qPrintable(gotSource));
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
