// The real talvor binary, started as root on its own X server: once its login window is up it
// holds no capability in any thread, and the card it opened before giving them up still works
// through a login, the cycles and the exit.
#include "ptypair.h"
#include "settings.h"
#include "xserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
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

// The files mapped into the process whose path holds one of `parts`.
QStringList mapped(qint64 pid, const QStringList &parts) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(maps unreadable)")};
    for (const QByteArray &line : f.readAll().split('\n'))
        for (const QString &part : parts)
            if (line.contains(part.toUtf8()) && !found.contains(QString::fromUtf8(line)))
                found << QString::fromUtf8(line);
    return found;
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
        // pulls in, and libsodium once the password has been checked.
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo, Control de Temperatura$")).isEmpty());
        QCOMPARE(mapped(talvor.processId(),
                        {QStringLiteral("/imageformats/"), QStringLiteral("orvelo-modbus"),
                         QStringLiteral("libQt6SerialBus"), QStringLiteral("libQt6Network"),
                         QStringLiteral("libsodium")}),
                 QStringList());

        ::kill(pid_t(talvor.processId()), SIGTERM);
        QVERIFY(talvor.waitForFinished(20000));
        QCOMPARE(talvor.exitCode(), 0);
        QCOMPARE(card(cardPath), QByteArray(0x303, '\0') + char(0x90));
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
