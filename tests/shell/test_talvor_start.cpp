// The real talvor binary, started as root on its own X server: once its login window is up it
// holds no capability in any thread, and the card it opened before giving them up still works
// through a login, the cycles and the exit.
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

namespace {

QString run(const QString &program, const QStringList &args, const QString &display) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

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

    QProcess xvfb;
    QString display;
    QTemporaryDir dir;
    QString cardPath;

    QString xdotool(const QStringList &args) {
        return run(QStringLiteral("xdotool"), args, display);
    }
    // The first visible window whose title matches, waiting up to 20 s.
    QString waitForWindow(const QString &title) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            const QString found =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), title});
            if (!found.isEmpty())
                return found.section(u'\n', 0, 0);
            QTest::qWait(100);
        }
        return {};
    }
    void startTalvor(QProcess &talvor) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        talvor.setProcessEnvironment(env);
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral(TALVOR), {});
    }

private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QSKIP("needs root (the tests run so in CI)");
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
        QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
        display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
        settings::useProgram(settings::kController);
        settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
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
    void cleanupTestCase() {
        xvfb.terminate();
        xvfb.waitForFinished();
    }

    void noCapabilityOnceTheLoginIsUpAndTheCardWorks() {
        settings::write(settings::io::kBase, QStringLiteral("0x300"));
        QProcess talvor;
        startTalvor(talvor);
        const QString login = waitForWindow(QStringLiteral("^Orvelo  Login"));
        QVERIFY(!login.isEmpty());
        QCOMPARE(heldCapabilities(talvor.processId()), QStringList());

        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), login});
        xdotool({QStringLiteral("type"), QStringLiteral("Operador")});
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        xdotool({QStringLiteral("type"), QStringLiteral("Brunelto")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // The control window's load: the control word at base + 3, a code at base + 1.
        QTRY_COMPARE_WITH_TIMEOUT(card(cardPath).size(), 0x304, 30000);
        QCOMPARE(quint8(card(cardPath).at(0x303)), quint8(0x90));
        QCOMPARE(heldCapabilities(talvor.processId()), QStringList());

        ::kill(pid_t(talvor.processId()), SIGTERM);
        QVERIFY(talvor.waitForFinished(20000));
        QCOMPARE(talvor.exitCode(), 0);
        QCOMPARE(card(cardPath), QByteArray(0x303, '\0') + char(0x90));
    }

    void anInvalidBaseIsNamedInABoxAtStart() {
        settings::write(settings::io::kBase, QStringLiteral("0x10000"));
        QProcess talvor;
        startTalvor(talvor);
        QVERIFY(!waitForWindow(QStringLiteral("^Orvelo  Login")).isEmpty());
        QVERIFY(!waitForWindow(QStringLiteral("^Orvelo$")).isEmpty());
        QCOMPARE(talvor.state(), QProcess::Running);
        QCOMPARE(card(cardPath), QByteArray());
        talvor.terminate();
        QVERIFY(talvor.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(TestTalvorStart)
#include "test_talvor_start.moc"
