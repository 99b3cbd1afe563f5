/*
 * Tests SerialLink against pseudo-terminals that stand in for the telemetry device. It covers the
 * parsing of the settings text, and the line settings and bytes put on the wire for each
 * temperature that Trend sends. It also covers how received bytes become one message, retrying
 * while the device is absent or lost, the reason given when a port is refused, the reading of lock
 * files, and the release of ports by closeAllPorts. Device paths are symlinks in a temporary
 * folder, so a test can make the device disappear and come back.
 */
#include "support/asnobody.h"
#include "support/processcpu.h"
#include "support/ptypair.h"
#include "trend/seriallink.h"
#include "trend/tempcodec.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

namespace {

// Points the link path at a pty, as socat does with its link= option.
void pointLink(const QString &link, const Pty &pty) {
    // QFile::link does not replace an existing file, so a stale link is removed first.
    QFile::remove(link);
    QVERIFY(QFile::link(pty.path(), link));
}

} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void settingsText_data();
    void settingsText();
    void wireBytes();
    void receiveWaitsForQuietLine();
    void openFailureThenDeviceAppears();
    void lossAndReturnWithoutSpin();
    void refusalSaysWhy_data();
    void refusalSaysWhy();
    void lockFile_data();
    void lockFile();
    void closeAllPortsLetsGoOfEveryPort();
};

void TestSerialLink::settingsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("stop");
    // The fields are baud, parity letter, data bits and stop bits, separated by commas.
    QTest::newRow("the link's own") << "9600,n,8,1" << true << 9600 << int(QSerialPort::NoParity)
                                    << 8 << int(QSerialPort::OneStop);
    QTest::newRow("upper case, blanks")
        << "19200, E ,7, 2" << true << 19200 << int(QSerialPort::EvenParity) << 7
        << int(QSerialPort::TwoStop);
    QTest::newRow("odd, one and a half")
        << "1200,o,5,1.5" << true << 1200 << int(QSerialPort::OddParity) << 5
        << int(QSerialPort::OneAndHalfStop);
    // Each bad text names its own row: wrong field counts, a baud that is not a positive number,
    // an unknown parity letter, nine or four data bits, and three stop bits.
    for (const char *bad : {"", "9600,n,8", "9600,n,8,1,1", "fast,n,8,1", "0,n,8,1", "9600,x,8,1",
                            "9600,n,9,1", "9600,n,4,1", "9600,n,8,3"})
        QTest::newRow(bad) << bad << false << 0 << 0 << 0 << 0;
}

void TestSerialLink::settingsText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto s = parseCommSettings(text);
    QCOMPARE(s.has_value(), valid);
    // Invalid rows carry zeros in the remaining columns, which are never fetched.
    if (!valid)
        return;
    QFETCH(int, baud);
    QFETCH(int, parity);
    QFETCH(int, bits);
    QFETCH(int, stop);
    QCOMPARE(s->baud, baud);
    QCOMPARE(int(s->parity), parity);
    QCOMPARE(int(s->dataBits), bits);
    QCOMPARE(int(s->stopBits), stop);
}

void TestSerialLink::wireBytes() {
    Pty pty;
    SerialLink link;
    setUpTelemetryPort(link, pty.path());
    QVERIFY2(link.portOpen(), qPrintable(link.statusText()));

    // The line as the device sees it: 9600 baud, 8 data bits, no parity, one stop bit, no
    // flow control.
    termios t{};
    // The pty's master end reports the settings that the link gave the shared line.
    QCOMPARE(::tcgetattr(pty.master(), &t), 0);
    QCOMPARE(::cfgetospeed(&t), speed_t(B9600));
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));

    TrendChart chart;
    qint16 value = 0;
    Trend trend(&chart, [&value] { return value; });
    trend.setTransmit([&link](qint16 v) { link.Output(encodeTemperature(v)); });
    trend.setUp();
    // With the chart's timer off, only the explicit tick() below sends a value.
    chart.setTimerEnabled(false);

    // The extremes of qint16 check that the sign and every digit are kept. Each value goes out as
    // its decimal text, so -32768 is six bytes.
    for (qint16 v : {57, 0, 100, -5, 32767, -32768}) {
        value = v;
        trend.tick();
        const QByteArray expected = QByteArray::number(v);
        QByteArray got;
        // The bytes may reach the master in pieces, so reads are added up until the expected
        // length has arrived.
        QTRY_VERIFY_WITH_TIMEOUT((got += pty.read()).size() >= expected.size(), 5000);
        QCOMPARE(got, expected);
    }
    QTest::qWait(200);
    QCOMPARE(pty.read(), QByteArray()); // nothing else on the line
}

void TestSerialLink::receiveWaitsForQuietLine() {
    Pty pty;
    SerialLink link;
    setUpTelemetryPort(link, pty.path());
    QVERIFY(link.portOpen());
    QSignalSpy comm(&link, &SerialLink::OnComm);

    // Two writes in quick succession fall within one quiet time and must come out as a single
    // message, with NUL and 0xFF kept.
    pty.write("5");
    pty.write(QByteArray("6\0\xff", 3));
    QVERIFY(comm.wait(5000));
    QCOMPARE(comm.count(), 1);
    QCOMPARE(link.Input(), QByteArray("56\0\xff", 4));
    QCOMPARE(link.Input(), QByteArray()); // taken once
    QTest::qWait(200);
    // The line stays quiet, so no second OnComm follows.
    QCOMPARE(comm.count(), 1);
}

void TestSerialLink::openFailureThenDeviceAppears() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyORV"));
    SerialLink link;
    // A short retry interval lets several retries fit into the 300 ms wait below.
    link.setRetryInterval(50);
    QSignalSpy failed(&link, &SerialLink::failed);
    // The device path does not exist yet, so the first open fails at once.
    setUpTelemetryPort(link, path);

    QVERIFY(!link.portOpen());
    QVERIFY(link.wantedOpen());
    // There is one report however many retries follow, as the wait below confirms.
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(link.statusText().contains(QStringLiteral("no se puede abrir")),
             qPrintable(link.statusText()));
    QVERIFY(!link.Output("57")); // dropped, no crash

    QTest::qWait(300); // several retries, still one report
    QCOMPARE(failed.count(), 1);

    Pty pty;
    // The path now resolves to a live pty, and the next retry opens it.
    pointLink(path, pty);
    QTRY_VERIFY_WITH_TIMEOUT(link.portOpen(), 5000);
    QVERIFY2(link.statusText().contains(QStringLiteral("abierto")), qPrintable(link.statusText()));
    QVERIFY(link.Output("57"));
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += pty.read(), QByteArray("57"), 5000);
}

void TestSerialLink::lossAndReturnWithoutSpin() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyORV"));
    auto first = std::make_unique<Pty>();
    pointLink(path, *first);
    SerialLink link;
    link.setRetryInterval(100);
    QSignalSpy failed(&link, &SerialLink::failed);
    setUpTelemetryPort(link, path);
    QVERIFY(link.portOpen());
    QCOMPARE(failed.count(), 0);

    // The far end vanishes, and so does the device name.
    first.reset();
    // Destroying the pty ends the line, and removing the name as well keeps every retry failing.
    QFile::remove(path);
    QTRY_VERIFY_WITH_TIMEOUT(!link.portOpen(), 5000);
    // The loss is reported once, and the report names the path.
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(path),
             qPrintable(failed.at(0).at(0).toString()));
    QVERIFY2(link.statusText().contains(QStringLiteral("perdido")), qPrintable(link.statusText()));

    // While it is gone the program idles: a port left open would spin at full CPU.
    const double before = cpuSeconds();
    QTest::qWait(1000);
    const double used = cpuSeconds() - before;
    QVERIFY2(used < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(used)));
    // Retries while the device is gone add no further report.
    QCOMPARE(failed.count(), 1);

    Pty second;
    pointLink(path, second);
    QTRY_VERIFY_WITH_TIMEOUT(link.portOpen(), 5000);
    QVERIFY(link.Output("-5"));
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += second.read(), QByteArray("-5"), 5000);
}

namespace {
// The three ways a test makes the port refuse to open.
enum class Holder { Exclusive, LockFile, NoPermission };
}

void TestSerialLink::refusalSaysWhy_data() {
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QString>("reason"); // in the status line and the box
    QTest::addColumn<bool>("dialout");   // the box tells the user to join the group
    QTest::newRow("held in exclusive mode by another program")
        << Holder::Exclusive << QStringLiteral("en uso por otro programa") << false;
    // %1 is filled with the PID of the sleep process that the test starts.
    QTest::newRow("locked by a running program")
        << Holder::LockFile << QStringLiteral("en uso por otro programa (sleep, PID %1)") << false;
    // The system's text for EACCES, which an ordinary user gets when opening a device of mode 0.
    QTest::newRow("no permission")
        << Holder::NoPermission << QStringLiteral("Permission denied") << true;
}

// A port that will not open says why: in use by another program (named when its lock file
// says which), or no permission, the only case that sends the user to the dialout group. Root
// opens any device, so as root the cases run again as an ordinary user.
void TestSerialLink::refusalSaysWhy() {
    // Under root every refusal case would open anyway, so the test runs itself again as nobody and
    // reports that run's output.
    if (::geteuid() == 0) {
        QString output;
        QVERIFY2(rerunAsNobody("refusalSaysWhy", &output), qPrintable(output));
        return;
    }
    QFETCH(Holder, holder);
    QFETCH(QString, reason);
    QFETCH(bool, dialout);
    Pty pty;
    const QByteArray device = QFile::encodeName(pty.path());
    int held = -1;
    QProcess other;
    QString lock;
    if (holder == Holder::Exclusive) {
        // TIOCEXCL on this descriptor makes any further open of the device by a user other than
        // root fail.
        held = ::open(device.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(held >= 0);
        QCOMPARE(::ioctl(held, TIOCEXCL), 0);
    } else if (holder == Holder::LockFile) {
        if (!QFileInfo(QStringLiteral("/var/lock")).isWritable())
            QSKIP("/var/lock is not writable here");
        // A lock file as Qt's serial port writes it, of a program that is running.
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        reason = reason.arg(other.processId());
        // The lock name is the device path after "/dev/" with slashes turned into underscores, so
        // /dev/pts/3 gives /var/lock/LCK..pts_3.
        lock = QStringLiteral("/var/lock/LCK..") + pty.path().mid(5).replace(u'/', u'_');
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content is the PID, the program and the host, one per line, as in the first row of
        // lockFile_data().
        f.write(QByteArray::number(other.processId()) + "\nsleep\n" +
                QSysInfo::machineHostName().toUtf8() + '\n');
    } else {
        // Mode 0 removes read and write permission from the owner as well, so the test's own user
        // is refused.
        QCOMPARE(::chmod(device.constData(), 0), 0);
    }

    SerialLink link;
    QSignalSpy failed(&link, &SerialLink::failed);
    setUpTelemetryPort(link, pty.path());
    // The holders are let go right after the open attempt and before any check can return early,
    // so no descriptor, lock file or process outlives the row.
    if (held >= 0)
        ::close(held);
    if (!lock.isEmpty())
        QFile::remove(lock);
    other.kill();
    other.waitForFinished();

    QVERIFY(!link.portOpen());
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    // The failure message names both the device and the reason.
    QVERIFY2(message.contains(pty.path()) && message.contains(reason), qPrintable(message));
    QVERIFY2(link.statusText().contains(QStringLiteral(": no se puede abrir: ") + reason),
             qPrintable(link.statusText()));
    // Only the permission case mentions the dialout group.
    QCOMPARE(message.contains(QStringLiteral("dialout")), dialout);
}

void TestSerialLink::lockFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("pid"); // 0: no owner
    QTest::addColumn<QString>("program");
    QTest::newRow("Qt: number, program, host")
        << QByteArray("4711\nminicom\nplanta\n") << qint64(4711) << "minicom";
    // Blanks before the number are accepted.
    QTest::newRow("padded number only") << QByteArray("      4711\n") << qint64(4711) << "";
    QTest::newRow("no line end") << QByteArray("4711") << qint64(4711) << "";
    // Each control byte in the program name, here ESC, is replaced by '?'.
    QTest::newRow("control characters in the name")
        << QByteArray("12\nmal\x1b[2Jo\n") << qint64(12) << "mal?[2Jo";
    // A program name is cut to 32 characters.
    QTest::newRow("long name cut")
        << QByteArray("12\n" + QByteArray(100, 'a')) << qint64(12) << QString(32, u'a');
    // From here on each row has no owner, and a pid of 0 in the data stands for std::nullopt.
    QTest::newRow("empty") << QByteArray() << qint64(0) << "";
    QTest::newRow("not a number") << QByteArray("talvor\n") << qint64(0) << "";
    QTest::newRow("zero") << QByteArray("0\n") << qint64(0) << "";
    QTest::newRow("negative") << QByteArray("-5\n") << qint64(0) << "";
    QTest::newRow("binary") << QByteArray("\x67\x12\0\0", 4) << qint64(0) << "";
}

void TestSerialLink::lockFile() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, pid);
    QFETCH(QString, program);
    const std::optional<LockOwner> owner = parseLockFile(content);
    // A zero pid expects no owner at all, so the program column is compared only when a PID is
    // found.
    QCOMPARE(owner, pid ? std::optional(LockOwner{pid, program}) : std::nullopt);
}

// The exits end the process without destructors: closeAllPorts lets go of every port first,
// so the next program finds it free (no lock file, not in exclusive mode).
void TestSerialLink::closeAllPortsLetsGoOfEveryPort() {
    Pty first;
    Pty second;
    SerialLink a;
    SerialLink b;
    setUpTelemetryPort(a, first.path());
    setUpTelemetryPort(b, second.path());
    QVERIFY(a.portOpen() && b.portOpen());
    // deviceInUse shows that each pty is held by its link.
    QVERIFY(first.deviceInUse() && second.deviceInUse());
    // A lock file is required only where /var/lock can be written.
    QVERIFY(!lockFileOf(first.path()).isEmpty() ||
            !QFileInfo(QStringLiteral("/var/lock")).isWritable());

    // Ports are closed through the class rather than through the objects, which stay alive.
    SerialLink::closeAllPorts();
    for (const Pty *pty : {&first, &second}) {
        QVERIFY(!pty->deviceInUse());
        QCOMPARE(lockFileOf(pty->path()), QString());
    }
    // A fresh link that opens the first port shows that the port is free again.
    SerialLink again;
    setUpTelemetryPort(again, first.path());
    QVERIFY2(again.portOpen(), qPrintable(again.statusText()));
}

QTEST_MAIN(TestSerialLink)
#include "test_seriallink.moc"
