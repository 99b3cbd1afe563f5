#include "processcpu.h"
#include "ptypair.h"
#include "seriallink.h"
#include "tempcodec.h"
#include "trend.h"
#include "trendchart.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orvelo;

namespace {

// Points the link path at a pty, as socat does with its link= option.
void pointLink(const QString &link, const Pty &pty) {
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
    void permissionDeniedHintsDialout();
    void openAheadEndsAsOpeningInPlace_data();
    void openAheadEndsAsOpeningInPlace();
    void openAheadLosesNothingBeforeTheLoopRuns();
    void openAheadWithChangedSetUpOpensTheNewOne();
    void linkGoneWhileOpeningAheadFreesThePort();
};

void TestSerialLink::settingsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("stop");
    QTest::newRow("the link's own") << "9600,n,8,1" << true << 9600 << int(QSerialPort::NoParity)
                                    << 8 << int(QSerialPort::OneStop);
    QTest::newRow("upper case, blanks")
        << "19200, E ,7, 2" << true << 19200 << int(QSerialPort::EvenParity) << 7
        << int(QSerialPort::TwoStop);
    QTest::newRow("odd, one and a half")
        << "1200,o,5,1.5" << true << 1200 << int(QSerialPort::OddParity) << 5
        << int(QSerialPort::OneAndHalfStop);
    for (const char *bad : {"", "9600,n,8", "9600,n,8,1,1", "fast,n,8,1", "0,n,8,1", "9600,x,8,1",
                            "9600,n,9,1", "9600,n,4,1", "9600,n,8,3"})
        QTest::newRow(bad) << bad << false << 0 << 0 << 0 << 0;
}

void TestSerialLink::settingsText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto s = parseCommSettings(text);
    QCOMPARE(s.has_value(), valid);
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
    chart.setTimerEnabled(false);

    for (qint16 v : {57, 0, 100, -5, 32767, -32768}) {
        value = v;
        trend.tick();
        const QByteArray expected = QByteArray::number(v);
        QByteArray got;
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

    pty.write("5");
    pty.write(QByteArray("6\0\xff", 3));
    QVERIFY(comm.wait(5000));
    QCOMPARE(comm.count(), 1);
    QCOMPARE(link.Input(), QByteArray("56\0\xff", 4));
    QCOMPARE(link.Input(), QByteArray()); // taken once
    QTest::qWait(200);
    QCOMPARE(comm.count(), 1);
}

void TestSerialLink::openFailureThenDeviceAppears() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyORV"));
    SerialLink link;
    link.setRetryInterval(50);
    QSignalSpy failed(&link, &SerialLink::failed);
    setUpTelemetryPort(link, path);

    QVERIFY(!link.portOpen());
    QVERIFY(link.wantedOpen());
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(link.statusText().contains(QStringLiteral("no se puede abrir")),
             qPrintable(link.statusText()));
    QVERIFY(!link.Output("57")); // dropped, no crash

    QTest::qWait(300); // several retries, still one report
    QCOMPARE(failed.count(), 1);

    Pty pty;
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
    QFile::remove(path);
    QTRY_VERIFY_WITH_TIMEOUT(!link.portOpen(), 5000);
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(path),
             qPrintable(failed.at(0).at(0).toString()));
    QVERIFY2(link.statusText().contains(QStringLiteral("perdido")), qPrintable(link.statusText()));

    // While it is gone the program idles: a port left open would spin at full CPU.
    const double before = cpuSeconds();
    QTest::qWait(1000);
    const double used = cpuSeconds() - before;
    QVERIFY2(used < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s").arg(used)));
    QCOMPARE(failed.count(), 1);

    Pty second;
    pointLink(path, second);
    QTRY_VERIFY_WITH_TIMEOUT(link.portOpen(), 5000);
    QVERIFY(link.Output("-5"));
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += second.read(), QByteArray("-5"), 5000);
}

void TestSerialLink::permissionDeniedHintsDialout() {
    if (::geteuid() == 0)
        QSKIP("root opens any device");
    Pty pty;
    QCOMPARE(::chmod(QFile::encodeName(pty.path()).constData(), 0), 0);
    SerialLink link;
    QSignalSpy failed(&link, &SerialLink::failed);
    setUpTelemetryPort(link, pty.path());
    QVERIFY(!link.portOpen());
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(pty.path()) && message.contains(QStringLiteral("dialout")),
             qPrintable(message));
}

// Opening on the helper thread ends where opening in place does: the same port state, status
// text and reports, for a device that is there and one that is not.
void TestSerialLink::openAheadEndsAsOpeningInPlace_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("device there") << true;
    QTest::newRow("device missing") << false;
}

void TestSerialLink::openAheadEndsAsOpeningInPlace() {
    QFETCH(bool, present);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyORV"));
    Pty pty;
    if (present)
        pointLink(path, pty);

    QString inPlaceStatus;
    bool inPlaceOpen = false;
    {
        SerialLink link;
        setUpTelemetryPort(link, path);
        inPlaceStatus = link.statusText();
        inPlaceOpen = link.portOpen();
    }
    QCOMPARE(inPlaceOpen, present);

    SerialLink link;
    QSignalSpy failed(&link, &SerialLink::failed);
    configureTelemetryPort(link, path);
    link.openAhead();
    QVERIFY(!link.portOpen()); // nothing is taken before it is asked for
    setUpTelemetryPort(link, path);
    QCOMPARE(link.portOpen(), present);
    QCOMPARE(link.statusText(), inPlaceStatus);
    QCOMPARE(failed.count(), present ? 0 : 1);
    QCOMPARE(link.wantedOpen(), true);
}

// The port comes from another thread: what arrives before the owner's event loop first runs
// is received once it runs, and what is sent at once reaches the line.
void TestSerialLink::openAheadLosesNothingBeforeTheLoopRuns() {
    Pty pty;
    SerialLink link;
    QSignalSpy comm(&link, &SerialLink::OnComm);
    configureTelemetryPort(link, pty.path());
    link.openAhead();
    setUpTelemetryPort(link, pty.path());
    QVERIFY2(link.portOpen(), qPrintable(link.statusText()));
    pty.write("-12");
    QVERIFY(link.Output("57"));

    QVERIFY(comm.wait(5000));
    QCOMPARE(link.Input(), QByteArray("-12"));
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += pty.read(), QByteArray("57"), 5000);

    // And it goes on receiving.
    pty.write("33");
    QVERIFY(comm.wait(5000));
    QCOMPARE(link.Input(), QByteArray("33"));
}

// A set-up changed between opening ahead and asking for the port: the port opened ahead is let
// go (another program may take it) and the one now set up is opened.
void TestSerialLink::openAheadWithChangedSetUpOpensTheNewOne() {
    Pty first;
    Pty second;
    SerialLink link;
    configureTelemetryPort(link, first.path());
    link.openAhead();
    setUpTelemetryPort(link, second.path());
    QVERIFY2(link.portOpen(), qPrintable(link.statusText()));
    QVERIFY2(link.statusText().contains(second.path()), qPrintable(link.statusText()));
    QVERIFY(link.Output("57"));
    QByteArray got;
    QTRY_COMPARE_WITH_TIMEOUT(got += second.read(), QByteArray("57"), 5000);

    SerialLink other;
    setUpTelemetryPort(other, first.path());
    QVERIFY2(other.portOpen(), qPrintable(other.statusText()));
}

// A link that goes while its helper thread is still opening waits for it and closes the port.
void TestSerialLink::linkGoneWhileOpeningAheadFreesThePort() {
    Pty pty;
    {
        SerialLink link;
        configureTelemetryPort(link, pty.path());
        link.openAhead();
    }
    SerialLink other;
    setUpTelemetryPort(other, pty.path());
    QVERIFY2(other.portOpen(), qPrintable(other.statusText()));
}

QTEST_MAIN(TestSerialLink)
#include "test_seriallink.moc"
