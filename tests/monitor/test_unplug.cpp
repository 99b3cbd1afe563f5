// Unplugging and replugging the serial device under both programs' windows. The setting
// names a symlink that points at a pty, as an adapter's stable name does: unplugging hangs the
// pty up and removes the link; replugging points the link at a fresh pty.

#include "monitor/frmtemperatura.h"
#include "shell/frmprimero.h"
#include "station/portdriver.h"
#include "support/controllersettings.h"
#include "support/processcpu.h"
#include "support/ptypair.h"
#include "support/recordingport.h"
#include "trend/seriallink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace orvelo;

namespace {

// Long enough for a reconnection attempt or two while the device is gone.
constexpr int kGoneMs = 4500;

class Device {
public:
    QString path() const { return m_link; }
    Pty &pty() { return *m_pty; }

    bool plug() {
        m_pty = std::make_unique<Pty>();
        QFile::remove(m_link);
        return QFile::link(m_pty->path(), m_link);
    }
    void unplug() {
        QFile::remove(m_link);
        m_pty.reset(); // closes the master: the program's side hangs up
    }

private:
    QTemporaryDir m_dir;
    QString m_link = m_dir.filePath(QStringLiteral("ttyUSB0"));
    std::unique_ptr<Pty> m_pty;
};

qsizetype outputWrites(const RecordingPort *port) {
    return std::count_if(port->writes.cbegin(), port->writes.cend(),
                         [](const auto &w) { return w.first == kPortB; });
}

} // namespace

class TestUnplug : public QObject {
    Q_OBJECT
private slots:
    void unplugAndReplug_data();
    void unplugAndReplug();
};

void TestUnplug::unplugAndReplug_data() {
    QTest::addColumn<bool>("controller");
    QTest::newRow("talvor's control window") << true;
    QTest::newRow("miravel's window") << false;
}

void TestUnplug::unplugAndReplug() {
    QFETCH(bool, controller);
    RecordingPort *port = installRecordingPort();
    Device device;
    QVERIFY(device.plug());

    std::unique_ptr<QWidget> window;
    frmTemperatura *monitor = nullptr;
    SerialLink *link = nullptr;
    if (controller) {
        auto *control = new frmPrimero(testWiring(device.path()));
        link = control->MSComm1;
        window.reset(control);
    } else {
        monitor = new frmTemperatura(device.path());
        link = monitor->MSComm1;
        window.reset(monitor);
    }
    QElapsedTimer running;
    running.start();

    // Telemetry flows: the controller sends its values, the monitor takes what arrives.
    const auto flows = [&](qint16 value) {
        if (controller) {
            QByteArray got;
            return QTest::qWaitFor([&] { return !(got += device.pty().read()).isEmpty(); }, 5000);
        }
        device.pty().write(QByteArray::number(value));
        return QTest::qWaitFor([&] { return monitor->ReceivedTemp == value; }, 5000);
    };
    QVERIFY(link->portOpen());
    QVERIFY(flows(57));

    // Gone: the link notices and waits without spinning; the control cycle goes on.
    const qsizetype writesBeforeGone = outputWrites(port);
    QElapsedTimer gone;
    gone.start();
    const double cpuBefore = cpuSeconds();
    device.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!link->portOpen(), 3000);
    QTest::qWait(static_cast<int>(std::max<qint64>(0, kGoneMs - gone.elapsed())));
    const double goneSeconds = static_cast<double>(gone.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    QVERIFY2(
        cpu < 0.2 * goneSeconds,
        qPrintable(
            QStringLiteral("%1 s of CPU in %2 s with the device gone").arg(cpu).arg(goneSeconds)));
    QVERIFY(!link->portOpen());
    if (controller)
        QVERIFY(outputWrites(port) - writesBeforeGone >= static_cast<qsizetype>(goneSeconds) - 1);

    // Back: the link reopens by itself on its next attempt.
    QVERIFY(device.plug());
    QTRY_VERIFY_WITH_TIMEOUT(link->portOpen(), 10000);
    QVERIFY(flows(-13));
    if (controller) {
        // One output per second from load to now, without a gap.
        const auto seconds = static_cast<qsizetype>(running.elapsed() / 1000);
        QVERIFY2(
            outputWrites(port) >= seconds - 1,
            qPrintable(QStringLiteral("%1 outputs in %2 s").arg(outputWrites(port)).arg(seconds)));
    }
}

QTEST_MAIN(TestUnplug)
#include "test_unplug.moc"
