// The settings readers: each default works without a file, a stored value wins, and the
// values land in the program's own INI file.
#include "common/settings.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace orvelo;

namespace {

using Reader = QString (*)();

// Maps a key name to the settings function that reads it, so one data-driven test, readers, can
// cover every string-valued setting. A key with no entry gives nullptr, which readers catches with
// QVERIFY before calling it.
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
        // Every test below works on the controller's file unless it switches with useFile, and
        // those tests switch back with useProgram(settings::kController).
        settings::useProgram(settings::kController);
        QCOMPARE(settings::accounts::systemFileName(),
                 QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR "/Orvelo/talvor.ini"));
    }

    // Each row gives the value expected with the key absent and a value to store; readers checks
    // both, and checks that removing the key brings the fallback back.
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
        // The default topic depends on the machine, so the expected value is built from the host
        // name at run time.
        QTest::newRow("topic prefix")
            << QString(settings::mqtt::kTopic) << "orvelo/" + QSysInfo::machineHostName()
            << "planta/recinto7";
        QTest::newRow("monitor's source") << QString(settings::source::kKind) << "serial"
                                          << "mqtt";
    }

    // Only whole numbers from 0 up are kept, with 0 meaning keep everything; -1, a word and a
    // missing key all give 90.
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
        // Removing the key first makes the "not set" row independent of whatever an earlier row
        // stored.
        settings::remove(settings::datalog::kKeepDays);
        if (stored.isValid())
            settings::write(settings::datalog::kKeepDays, stored);
        QCOMPARE(settings::datalog::keepDays(), days);
    }

    // The two flags have opposite defaults, enabled true and tls false, so each write is checked
    // to flip its flag away from its default.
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

    // The key is removed at the start as well as the end, so the first fallback check cannot see a
    // value left in the INI file by another test or an earlier run.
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

    // Every key is declared once: the key constants of settings.h, the table and the README's
    // settings table name the same keys.
    void everyKeyDeclaredOnce() {
        // Builds the set of names in keyTable and fails on the first name seen twice, naming it in
        // the message.
        QSet<QString> table;
        for (const settings::KeySpec &key : settings::keyTable()) {
            QVERIFY2(!table.contains(key.name), qPrintable(QString(key.name)));
            table.insert(key.name);
        }
        // A file that cannot be opened reads as empty, so it yields no constants or rows and the
        // set comparisons at the end fail.
        const auto read = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // Key constants: kName{"group/key"}, not a group's own name (kSomethingGroup).
        QSet<QString> constants;
        // The negative lookahead skips any name ending in Group, such as kSomethingGroup. The
        // capture needs lower-case letters or underscores, then a slash, then the rest of the
        // quoted text, so only "group/key" literals count.
        static const QRegularExpression constant(
            QStringLiteral("QLatin1StringView\\s+k(?!\\w*Group\\b)\\w+\\{\"([a-z_]+/[^\"]+)\"\\}"));
        for (const auto &m :
             constant.globalMatch(read(QStringLiteral(ORVELO_SOURCE_DIR "/src/common/settings.h"))))
            constants.insert(m.captured(1));
        // README rows: | `key`, `key` | program | meaning | default |, each key's programs as
        // the table has them.
        QSet<QString> readme;
        // inTable turns on at the header row, and the loop stops at the first later line not
        // starting with '|', so only that one table is read; its separator row has no backticks
        // and adds nothing.
        bool inTable = false;
        for (const QString &line :
             read(QStringLiteral(ORVELO_SOURCE_DIR "/README.md")).split(u'\n')) {
            if (line.startsWith(QLatin1String("| key | program |")))
                inTable = true;
            else if (inTable && !line.startsWith(u'|'))
                break;
            else if (inTable) {
                static const QRegularExpression name(QStringLiteral("`([^`]+)`"));
                // The text before the leading '|' is section 0, so section 1 is the first cell;
                // every backticked name in it counts as a key.
                for (const auto &m : name.globalMatch(line.section(u'|', 1, 1))) {
                    readme.insert(m.captured(1));
                    // For keys the table knows, the second cell, trimmed, must equal that key's
                    // programs string; names the table lacks are left to the set checks below.
                    if (table.contains(m.captured(1)))
                        QCOMPARE(
                            line.section(u'|', 2, 2).trimmed(),
                            QString(settings::keySpec(QLatin1StringView(m.captured(1).toLatin1()))
                                        .programs));
                }
            }
        }
        // Fails on its own when README has no such header, rather than only through the table -
        // readme difference.
        QVERIFY(!readme.isEmpty());
        // Comparing each difference with an empty set in both directions makes a key missing on
        // either side show up by name in the failure.
        QCOMPARE(constants - table, QSet<QString>());
        QCOMPARE(table - constants, QSet<QString>());
        QCOMPARE(readme - table, QSet<QString>());
        QCOMPARE(table - readme, QSet<QString>());
    }

    // A stored value the table does not allow: the default, named by badValues() for the status
    // line, or (IfBad::Fault) no value at all.
    void badValues_data() {
        // Each message names the key, the stored text in « », why it is refused and, for keys that
        // fall back, the value used; e.g. -2 for hysteresis is below 0, so 0 is used.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named"); // in badValues(), empty: not named there
        QTest::newRow("flag neither true nor false")
            << QString(settings::datalog::kEnabled) << "si"
            << "log/enabled = «si»: no es true ni false; se usa true";
        QTest::newRow("hysteresis below its range")
            << QString(settings::control::kHysteresis) << "-2"
            << "control/hysteresis = «-2»: menor que 0; se usa 0";
        QTest::newRow("days not a whole number")
            << QString(settings::datalog::kKeepDays) << "7.5"
            << "log/keep_days = «7.5»: no es un número entero; se usa 90";
        // The converter scale is a fault key, so a bad value there is not listed by badValues;
        // faultKeysGiveNoValue covers how such a key reads.
        QTest::newRow("a fault, not a default: converter scale")
            << QString(settings::sensor::kAdcMax) << "cien"
            << "";
        QTest::newRow("an allowed value") << QString(settings::control::kHysteresis) << "1.5"
                                          << "";
    }
    void badValues() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        settings::write(key, stored);
        // badValues lists every bad key of the controller. The filter keeps lines that start with
        // this key and a space, so a key that is a prefix of another key cannot match that other
        // key's line.
        const QStringList bad = settings::badValues(settings::kController)
                                    .filter(QRegularExpression(u'^' + key + u' '));
        // The key is removed before comparing, because a failing QCOMPARE returns from the test
        // and would otherwise leave a bad value for later tests.
        settings::remove(key);
        QCOMPARE(bad, named.isEmpty() ? QStringList() : QStringList{named});
    }

    // A refused fault key reads as no value at all (nullopt) while badValue still reports it; once
    // the key is removed, the default 0.0 comes back.
    void faultKeysGiveNoValue() {
        settings::write(settings::sensor::kAdcMin, QStringLiteral("cero"));
        QCOMPARE(settings::sensor::adcMin(), std::nullopt);
        QVERIFY(!settings::badValue(settings::keySpec(settings::sensor::kAdcMin)).isEmpty());
        settings::remove(settings::sensor::kAdcMin);
        QCOMPARE(settings::sensor::adcMin(), std::optional(0.0));
    }

    // The file sits in an Orvelo folder under the generic config location, and a written key must
    // appear in INI form, its group as a section header.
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
        // The expected default device comes from simulatedDevice rather than being spelled out
        // here.
        const QString simulated = settings::io::simulatedDevice();
        QTest::newRow("no system file: the defaults") << QByteArray() << 0 << simulated << "0x104"
                                                      << "talvor.ini";
        QTest::newRow("the system file's")
            << QByteArray("[io]\ndevice=/dev/port\nbase=0xe000\n") << 0644 << "/dev/port"
            << "0xe000"
            << "talvor.ini";
        // Mode 0664 lets the group write the file, so the file is not used at all: the defaults
        // apply and the source reads "valores de fábrica".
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
        // Rows that set a mode need a file owned by root, so they run only as root; the row
        // without a file runs for anyone.
        if (mode && ::geteuid() != 0)
            QSKIP("the system file must be root's");
        QTemporaryDir system;
        // A fresh temporary folder means only this row's file, if it has one, can be found there.
        settings::accounts::useSystemFolder(system.path());
        const QString file = settings::accounts::systemFileName();
        if (!systemFile.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(systemFile);
            f.close();
            // The mode is set explicitly so the umask in effect does not decide whether others can
            // write the file.
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        // Values in the program's own file that must be ignored: no row expects /dev/other or
        // 0x300.
        settings::write(settings::io::kDevice, QStringLiteral("/dev/other"));
        settings::write(settings::io::kBase, QStringLiteral("0x300"));
        // Everything is read while the system-file-only mode is on. The mode is then switched off
        // and the keys removed before any QCOMPARE, so a failing row cannot leave the mode or the
        // values behind.
        settings::io::useSystemFileOnly();
        const QString gotDevice = settings::io::device();
        const QString gotBase = settings::io::base();
        const QString gotSource = settings::io::sourceFile();
        settings::io::useSystemFileOnly(false);
        settings::remove(settings::io::kDevice);
        settings::remove(settings::io::kBase);
        QCOMPARE(gotDevice, device);
        QCOMPARE(gotBase, base);
        // The source string must name both which choice was made and the system file's path, in
        // the defaults rows too.
        QVERIFY2(gotSource.contains(source) && gotSource.contains(file), qPrintable(gotSource));
    }

    // The program's file is the one file read: a key it lacks takes its default, not the value
    // of an organisation-wide file beside it or of the system folder's files (the card's keys
    // and the accounts come from the system file only by their own rules).
    void programFileAlone() {
        QTemporaryDir system;
        settings::accounts::useSystemFolder(system.path());
        const QString user = QFileInfo(settings::fileName()).absolutePath();
        // Three decoys hold other values for the same keys: an Orvelo.ini one folder above the
        // program's file, another in the system folder, and the system settings file itself.
        const QStringList decoys{user + "/../Orvelo.ini", system.filePath("Orvelo.ini"),
                                 settings::accounts::systemFileName()};
        for (const QString &decoy : decoys) {
            QVERIFY(QDir().mkpath(QFileInfo(decoy).absolutePath()));
            writeAll(decoy, "[serial]\ndevice=/dev/decoy\n[mqtt]\nhost=decoy\n");
        }
        settings::remove(settings::serial::kDevice);
        settings::remove(settings::mqtt::kHost);
        // /dev/ttyS0 and an empty host are the defaults, so reading any decoy would show up as
        // /dev/decoy or decoy.
        QCOMPARE(settings::serial::device(), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(settings::mqtt::host(), QString());
        for (const QString &decoy : decoys)
            QFile::remove(decoy);
    }

    // A named file (talvord --config) is read and written whatever its name, and alone: not
    // <name>.ini beside it, nor <parent>/<folder>.ini above it. The data folder stays the
    // program's.
    void namedFileAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("decoy"); // the file beside it that a cut-up name would make
        QTest::newRow("site.conf") << "site.conf"
                                   << "site.ini";
        QTest::newRow("talvord.ini.bak") << "talvord.ini.bak"
                                         << "talvord.ini.ini";
        // With talvord.ini the cut-up name would be the file itself, so no extra decoy is written;
        // plant.ini above the folder is written in every row.
        QTest::newRow("talvord.ini") << "talvord.ini"
                                     << "";
    }
    void namedFileAlone() {
        QFETCH(QString, name);
        QFETCH(QString, decoy);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("plant"));
        const QString file = dir.filePath("plant/" + name);
        const QByteArray decoyBytes = "[serial]\ndevice=/dev/decoy\n[mqtt]\nhost=decoy\n";
        QStringList decoys{dir.filePath("plant.ini")};
        if (!decoy.isEmpty())
            decoys << dir.filePath("plant/" + decoy);
        for (const QString &path : decoys)
            writeAll(path, decoyBytes);
        writeAll(file, "[serial]\ndevice=/dev/ttyS7\n");

        // All reads and the write happen while the named file is in use. useProgram then restores
        // the controller's file before any QCOMPARE, so a failure cannot leave later tests on the
        // temporary file.
        settings::useFile(settings::kService, file);
        const QString read = settings::fileName();
        const QString device = settings::serial::device();
        const QString host = settings::mqtt::host();
        const QString cardSource = settings::io::sourceFile();
        // The data folder follows the service program, so the expected value ends in
        // /Orvelo/talvord even though the named file lives elsewhere.
        const QString dataFolder = settings::datalog::defaultFolder();
        settings::write(settings::mqtt::kPort, QStringLiteral("8883"));
        settings::useProgram(settings::kController);

        QCOMPARE(read, file);
        QCOMPARE(device, QStringLiteral("/dev/ttyS7"));
        QCOMPARE(host, QString());
        // sourceFile names the named file itself, so the card's keys come from it too.
        QCOMPARE(cardSource, file);
        QCOMPARE(dataFolder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 "/Orvelo/talvord");
        // The write of mqtt/port must land in the named file beside its existing serial entry, and
        // every decoy must still hold exactly its original bytes.
        const QByteArray written = readAll(file);
        QVERIFY2(written.contains("[mqtt]\nport=8883\n") &&
                     written.contains("[serial]\ndevice=/dev/ttyS7\n"),
                 written.constData());
        for (const QString &path : decoys)
            QCOMPARE(readAll(path), decoyBytes);
    }

    // A folder in the file's place is no settings file: its settings are unknown.
    void folderIsUnreadable() {
        QTemporaryDir dir;
        // A directory is given as the file; unreadable must then report both the path and the
        // system's message for EISDIR, and the controller's file is restored before checking.
        settings::useFile(settings::kService, dir.path());
        const QString why = settings::unreadable();
        settings::useProgram(settings::kController);
        QVERIFY2(why.contains(dir.path()) &&
                     why.contains(QString::fromLocal8Bit(std::strerror(EISDIR))),
                 qPrintable(why));
    }

    // An empty result from store means it stored. The second store holds only b and must replace
    // the group rather than merge, so a is gone; removing the group leaves no hashes.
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
