// The real talvor binary, started as root on its own X server: once its login window is up it
// holds no capability in any thread, and the card it opened before giving them up still works
// through a login, the cycles and the exit.
#include "common/settings.h"
#include "support/asnobody.h"
#include "support/mappedfiles.h"
#include "support/ptypair.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

namespace {

// Every thread's capability sets that are not empty, as "task: set value".
QStringList heldCapabilities(qint64 pid) {
    QStringList held;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + u'/' + task + QStringLiteral("/status"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            const bool set =
                parts.size() == 2 && (parts.at(0) == "CapEff:" || parts.at(0) == "CapPrm:" ||
                                      parts.at(0) == "CapInh:" || parts.at(0) == "CapAmb:");
            if (set && parts.at(1).toULongLong(nullptr, 16) != 0)
                held << task + u' ' + QString::fromLatin1(line);
        }
    }
    return held;
}

QByteArray card(const QString &path) {
    QFile f(path); // the test is root: mode 000 does not stop it
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTalvorStart : public QObject {
    Q_OBJECT

    XServer x;
    QTemporaryDir dir;
    QString cardPath;
    Pty serial; // a line that opens: a failing one would bring up its notice box

    void startTalvor(QProcess &talvor) {
        talvor.setProcessEnvironment(x.environment());
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral(TALVOR), {});
    }

private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QSKIP("needs root (the tests run so in CI)");
        QVERIFY(x.start());
        settings::useProgram(settings::kController);
        settings::write(settings::serial::kDevice, serial.path());
        cardPath = dir.filePath(QStringLiteral("ioport"));
        settings::write(settings::io::kDevice, cardPath);
    }
    void init() {
        // A card file only the capabilities let root open: it works only if talvor opened
        // it before it gave them up. Where root has no CAP_DAC_OVERRIDE (some containers)
        // not even that open could, and the file stays readable.
        QFile::remove(cardPath);
        QFile(cardPath).open(QIODevice::WriteOnly);
        QVERIFY(::chmod(QFile::encodeName(cardPath).constData(), 0) == 0);
        if (!QFile(cardPath).open(QIODevice::ReadWrite))
            QVERIFY(::chmod(QFile::encodeName(cardPath).constData(), 0600) == 0);
    }
    void cleanupTestCase() { x.stop(); }

    void noCapabilityOnceTheLoginIsUpAndTheCardWorks() {
        settings::write(settings::io::kBase, QStringLiteral("0x300"));
        QProcess talvor;
        startTalvor(talvor);
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo  Login")).isEmpty());
        QCOMPARE(heldCapabilities(talvor.processId()), QStringList());

        QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
        // The control window's load: the control word at base + 3, a code at base + 1.
        QTRY_COMPARE_WITH_TIMEOUT(card(cardPath).size(), 0x304, 30000);
        QCOMPARE(quint8(card(cardPath).at(0x303)), quint8(0x90));
        QCOMPARE(heldCapabilities(talvor.processId()), QStringList());
        // What a controller with no broker, no Modbus source and the main window up never
        // needs stays out of its memory: image format plugins, the Modbus module and what it
        // pulls in.
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo, Control de Temperatura$")).isEmpty());
        QCOMPARE(mapped(talvor.processId(),
                        {QStringLiteral("/imageformats/"), QStringLiteral("orvelo-modbus"),
                         QStringLiteral("libQt6SerialBus"), QStringLiteral("libQt6Network")}),
                 QStringList());

        ::kill(pid_t(talvor.processId()), SIGTERM);
        QVERIFY(talvor.waitForFinished(20000));
        QCOMPARE(talvor.exitCode(), 0);
        QCOMPARE(card(cardPath), QByteArray(0x303, '\0') + char(0x90));
    }

    // An ordinary user on the README's virtual null-modem (a socat pair) starts talvor, ends it
    // with a signal and starts it again: the second run opens the port and sends. A port left
    // in exclusive mode would refuse it ("Device or resource busy") until the pair is made anew.
    void serialPortFreeForTheNextRun_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void serialPortFreeForTheNextRun() {
        QFETCH(int, signal);
        NobodyHome home;
        const QString controllerEnd = home.path(QStringLiteral("talvor.tty"));
        const QString monitorEnd = home.path(QStringLiteral("miravel.tty"));
        const QString ioport = home.path(QStringLiteral("ioport"));
        QVERIFY(QDir().mkpath(home.path(QStringLiteral("config/Orvelo"))));
        QFile(ioport).open(QIODevice::WriteOnly);
        QFile ini(home.path(QStringLiteral("config/Orvelo/talvor.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[serial]\ndevice=" + QFile::encodeName(controllerEnd) +
                  "\n[io]\ndevice=" + QFile::encodeName(ioport) + '\n');
        ini.close();
        QVERIFY(home.handOver());

        QProcess socat;
        socat.start(QStringLiteral("setpriv"),
                    asNobody(QStringLiteral("socat"),
                             {QStringLiteral("pty,raw,echo=0,link=") + controllerEnd,
                              QStringLiteral("pty,raw,echo=0,link=") + monitorEnd}));
        QTRY_VERIFY(QFile::exists(controllerEnd) && QFile::exists(monitorEnd));
        const int monitor = ::open(QFile::encodeName(monitorEnd).constData(),
                                   O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(monitor >= 0);
        // What has come over the line so far.
        QByteArray line;
        const auto receive = [monitor, &line] {
            char buffer[256];
            for (ssize_t n; (n = ::read(monitor, buffer, sizeof buffer)) > 0;)
                line.append(buffer, n);
            return line;
        };

        for (int run = 1; run <= 2; ++run) {
            QProcess talvor;
            talvor.setProcessEnvironment(home.environment(x.environment()));
            talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            talvor.start(QStringLiteral("setpriv"), asNobody(QStringLiteral(TALVOR)));
            QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
            receive();
            line.clear(); // whatever came before this run's login
            QTRY_VERIFY2_WITH_TIMEOUT(!receive().isEmpty(),
                                      qPrintable(QStringLiteral("run %1").arg(run)), 30000);
            ::kill(pid_t(talvor.processId()), signal);
            QVERIFY(talvor.waitForFinished(20000));
            QCOMPARE(talvor.exitCode(), 0);
            QCOMPARE(lockFileOf(controllerEnd), QString());
        }
        ::close(monitor);
        socat.terminate();
        socat.waitForFinished();
    }

    // Started by an ordinary user with the capability (secure-execution mode), talvor loads no
    // plugin its environment names; the same binary without the capability does, which shows
    // that the plugin would load.
    void withTheCapabilityOnlyInstalledPluginsLoad_data() {
        QTest::addColumn<bool>("capability");
        QTest::newRow("without the capability: loaded") << false;
        QTest::newRow("with the capability: not loaded") << true;
    }
    void withTheCapabilityOnlyInstalledPluginsLoad() {
        QFETCH(bool, capability);
        // A folder nobody can reach: the binary's copy (file capabilities are per file), the
        // plugins, a home and the marker's place.
        QTemporaryDir root(QDir::tempPath() + QStringLiteral("/talvor-secure-XXXXXX"));
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        const QString binary = root.filePath(QStringLiteral("talvor"));
        QVERIFY(QFile::copy(QStringLiteral(TALVOR), binary));
        if (capability &&
            QProcess::execute(QStringLiteral("setcap"), {"cap_sys_rawio+ep", binary}) != 0)
            QSKIP("setcap did not work here");
        const QString home = root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {"nobody:nogroup", home}), 0);
        const QString marker = home + QStringLiteral("/loaded");

        QProcessEnvironment env = x.environment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_PLUGIN_PATH"),
                   reachableByNobody(QStringLiteral(MARKER_PLUGIN_PATH)));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orvelomarker"));
        env.insert(QStringLiteral("ORVELO_TEST_MARKER"), marker);
        QProcess talvor;
        talvor.setProcessEnvironment(env);
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral("setpriv"), asNobody(binary));
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo  Login")).isEmpty());
        QCOMPARE(QFile::exists(marker), !capability);
        talvor.terminate();
        QVERIFY(talvor.waitForFinished(20000));
    }

    void anInvalidBaseIsNamedInABoxAtStart() {
        settings::write(settings::io::kBase, QStringLiteral("0x10000"));
        QProcess talvor;
        startTalvor(talvor);
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo  Login")).isEmpty());
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo$")).isEmpty());
        QCOMPARE(talvor.state(), QProcess::Running);
        QCOMPARE(card(cardPath), QByteArray());
        talvor.terminate();
        QVERIFY(talvor.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(TestTalvorStart)
#include "test_talvor_start.moc"
