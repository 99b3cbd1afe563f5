// The control window as talvord's face (control/service): it shows the service's cycles, its
// scroll bars change the service's band, and closing it or losing the service leaves control
// where it belongs.
#include "common/settings.h"
#include "common/statusline.h"
#include "servicelink/serviceclient.h"
#include "shell/frmprimero.h"
#include "shell/serviceface.h"
#include "station/portdriver.h"
#include "station/wiring.h"
#include "support/asnobody.h"
#include "support/filebytes.h"
#include "support/mappedfiles.h"
#include "support/recordingport.h"
#include "support/talvordprocess.h"
#include "support/xserver.h"
#include "trend/trend.h"

#include <QDir>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

namespace {
// What the service and the window take on a busy two-core machine, with room to spare.
const int kWait = 30000;

// Steps a bar as a held key does: `steps` presses `interval` ms apart (0: one after another,
// nothing else handled between them).
void holdKey(QWidget *bar, Qt::Key key, int steps, int interval) {
    if (interval == 0) {
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(bar, key);
        return;
    }
    int sent = 0;
    QTimer repeat;
    repeat.setInterval(interval);
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        QTest::keyClick(bar, key);
        if (++sent == steps)
            repeat.stop();
    });
    repeat.start();
    QTRY_COMPARE_WITH_TIMEOUT(sent, steps, kWait);
}

// The positions a bar went through, each change once.
QList<int> positions(const QSignalSpy &moves) {
    QList<int> seen;
    for (const QList<QVariant> &move : moves)
        seen << move.at(0).toInt();
    return seen;
}
// The positions of `steps` steps down from `from`.
QList<int> stepsDown(int from, int steps) {
    QList<int> seen;
    for (int i = 1; i <= steps; ++i)
        seen << from - i;
    return seen;
}
} // namespace

class TestAttached : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    const TalvordFiles files{dir.path()};
    const QString card = files.card, sensor = files.sensor, config = files.config,
                  state = files.state, socket = files.socket;

    int portB() { return static_cast<quint8>(readAll(card).at(0x105)); }
    void setSensor(const QByteArray &celsius) { writeAll(sensor, celsius + "\n"); }
    static QColor textColour(const QLabel *label) {
        return label->palette().color(QPalette::WindowText);
    }
    // The window as the shell makes it with control/service set.
    static std::unique_ptr<frmPrimero> attachedWindow(const QString &socket) {
        auto window = std::make_unique<frmPrimero>(windowWiring());
        attachToService(window.get(), socket);
        return window;
    }
    // A talvord on the factory band (-70 to 50: bars at 75 and 15) over a reading of 60, and
    // the window showing its cycles.
    std::unique_ptr<QProcess> serviceOnFactoryBand(NotifySocket &notify) {
        writeAll(card, QByteArray(0x108, '\xff'));
        QFile::remove(state);
        setSensor("60");
        return startTalvord(config, notify);
    }
    // Waits for `cycles` more of the service's cycles on the window (each counts one more hot:
    // the reading stays over the band).
    static void waitCycles(const frmPrimero &window, int cycles) {
        const int hot = window.lblHot->caption().toInt();
        QTRY_VERIFY_WITH_TIMEOUT(window.lblHot->caption().toInt() >= hot + cycles, kWait);
    }
    static QString serviceStatus(const frmPrimero &window) {
        return window.findChild<StatusLine *>(QStringLiteral("lblService"))->status();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        files.write();
        // A reading that stays put however long a case takes: the file source never stale.
        QSettings(config, QSettings::IniFormat).setValue("sensor/stale_s", 3600);
        writeAll(card, QByteArray(0x108, '\xff'));
        setSensor("60");
        // talvor's own settings: attached to the test's talvord.
        settings::useProgram(settings::kController);
        settings::write(settings::control::kService, true);
        settings::write(settings::service::kSocket, socket);
        settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
        // The service's card: were talvor to open it or write 0 at its exit, the test would see.
        settings::write(settings::io::kDevice, card);
    }

    void windowIsTheServicesFace() {
        RecordingPort *own = installRecordingPort();
        NotifySocket notify(dir.filePath(QStringLiteral("notify")));
        auto service = startTalvord(config, notify);
        QTRY_VERIFY_WITH_TIMEOUT(notify.messages().contains(QStringLiteral("READY=1")), kWait);

        auto window = attachedWindow(socket);
        auto *serviceLine = window->findChild<StatusLine *>(QStringLiteral("lblService"));
        QVERIFY(serviceLine);
        // The service's cycle: its reading, colour, band, counters and devices.
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        60"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(textColour(window->lblTemp), QColor(255, 0, 0), kWait);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("50"));
        QCOMPARE(window->lblMin->caption(), QStringLiteral("-70"));
        QTRY_VERIFY_WITH_TIMEOUT(window->lblHot->caption().toInt() >= 1, kWait);
        QVERIFY2(window->lblStatus->status().contains(card),
                 qPrintable(window->lblStatus->status()));
        QVERIFY2(window->lblSensor->status().contains(sensor),
                 qPrintable(window->lblSensor->status()));
        QVERIFY2(serviceLine->status().contains(QStringLiteral("conectado")),
                 qPrintable(serviceLine->status()));
        QTRY_VERIFY_WITH_TIMEOUT(window->trend->TrendCount >= 1, kWait); // charted

        // A bar moved in the window is the service's band, stored by it.
        window->hscMax->setValue(60); // 20 °C
        QTRY_COMPARE_WITH_TIMEOUT(readAll(state), QByteArray("min=-70\nmax=20\n"), kWait);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("20"));
        // A band set elsewhere comes to the bars.
        QProcess ctl;
        ctl.start(QStringLiteral(TALVORCTL),
                  {QStringLiteral("--socket"), socket, QStringLiteral("set-points"),
                   QStringLiteral("20"), QStringLiteral("30")});
        QVERIFY(ctl.waitForFinished(10000));
        QCOMPARE(ctl.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblMin->caption(), QStringLiteral("20"), kWait);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("30"));
        QCOMPARE(window->hscMin->value(), 60);
        QCOMPARE(window->hscMax->value(), 65);
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n")); // not sent back changed

        // The window goes: control goes on.
        window.reset();
        setSensor("10");
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 2, kWait); // below 20 + 2

        // The service goes: the window says so and shows no reading.
        window = attachedWindow(socket);
        serviceLine = window->findChild<StatusLine *>(QStringLiteral("lblService"));
        window->findChild<ServiceClient *>()->setRetryInterval(200);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        10"), kWait);
        service->terminate();
        QVERIFY(service->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        ----"),
                                  kWait);
        QCOMPARE(textColour(window->lblTemp), kNoReadingColour);
        QVERIFY2(serviceLine->status().contains(QStringLiteral("no responde")),
                 qPrintable(serviceLine->status()));
        const qint32 charted = window->trend->TrendCount;
        QTest::qWait(1500);
        QCOMPARE(window->trend->TrendCount, charted);
        // And back: the window follows again by itself.
        NotifySocket again(dir.filePath(QStringLiteral("notify2")));
        service = startTalvord(config, again);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        10"), kWait);
        QVERIFY(serviceLine->status().contains(QStringLiteral("conectado")));
        service->terminate();
        QVERIFY(service->waitForFinished(10000));

        QVERIFY(own->writes.isEmpty()); // talvor itself never wrote to a card
    }
    // A held arrow key steps a bar thirty times a second, six times what the service takes: the
    // bar ends where the operator left it and that band is in force, the bar never went back on
    // the way, and the service refused nothing.
    void heldKeyEndsOnItsBand_data() {
        QTest::addColumn<int>("interval");
        QTest::newRow("steps at once") << 0;
        QTest::newRow("auto-repeat") << 33;
    }
    void heldKeyEndsOnItsBand() {
        QFETCH(int, interval);
        NotifySocket notify(dir.filePath(QStringLiteral("notify-held")));
        auto service = serviceOnFactoryBand(notify);
        auto window = attachedWindow(socket);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        60"), kWait);
        QCOMPARE(window->hscMax->value(), 75);

        QSignalSpy moves(window->hscMax, &QScrollBar::valueChanged);
        holdKey(window->hscMax, Qt::Key_Left, 30, interval);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(state), QByteArray("min=-70\nmax=-10\n"), kWait);
        waitCycles(*window, 2); // cycles after the band: none takes the bar back
        QCOMPARE(positions(moves), stepsDown(75, 30));
        QCOMPARE(window->hscMax->value(), 45);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("-10"));
        QVERIFY2(serviceStatus(*window).contains(QStringLiteral("conectado")),
                 qPrintable(serviceStatus(*window)));

        service->terminate();
        QVERIFY(service->waitForFinished(10000));
        const QString journal = QString::fromUtf8(service->readAllStandardError());
        QVERIFY2(!journal.contains(QStringLiteral("peticiones de set points por segundo")) &&
                     !journal.contains(QStringLiteral("set points rechazados")),
                 qPrintable(journal));
    }

    // The service cannot keep the bands (its state file is a folder now): the last one refused,
    // the bar goes back to the band in force, once, and the line says why until a band is taken.
    void refusedBandShowsTheBandInForce() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify-refused-band")));
        auto service = serviceOnFactoryBand(notify);
        auto window = attachedWindow(socket);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        60"), kWait);
        QVERIFY(QDir().mkpath(state + QStringLiteral("/taken")));

        QSignalSpy moves(window->hscMax, &QScrollBar::valueChanged);
        holdKey(window->hscMax, Qt::Key_Left, 30, 0);
        QTRY_VERIFY2_WITH_TIMEOUT(serviceStatus(*window).contains(QStringLiteral("rechazados")),
                                  qPrintable(serviceStatus(*window)), kWait);
        QVERIFY2(serviceStatus(*window).contains(state), qPrintable(serviceStatus(*window)));
        waitCycles(*window, 2);
        QCOMPARE(positions(moves), stepsDown(75, 30) << 75);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("50"));
        QCOMPARE(window->lblSpan->caption(), QStringLiteral("120"));

        // Once the band can be kept, a step is taken and the line no longer says refused.
        QVERIFY(QDir(state).removeRecursively());
        QTest::keyClick(window->hscMax, Qt::Key_Left);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(state), QByteArray("min=-70\nmax=48\n"), kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(serviceStatus(*window).contains(QStringLiteral("conectado")),
                                  qPrintable(serviceStatus(*window)), kWait);
        waitCycles(*window, 1);
        QCOMPARE(window->hscMax->value(), 74);
        service->terminate();
        QVERIFY(service->waitForFinished(10000));
    }

    // The service goes with a band on its way and another waiting: the bar goes back to the
    // band last in force, and neither band is sent when the service is back (by then another
    // may rightly be in force).
    void lostServiceTakesNoBandAlong() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify-lost")));
        auto service = serviceOnFactoryBand(notify);
        auto window = attachedWindow(socket);
        window->findChild<ServiceClient *>()->setRetryInterval(200);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        60"), kWait);

        // Stopped, the service reads nothing more: the first band stays in its socket.
        ::kill(pid_t(service->processId()), SIGSTOP);
        holdKey(window->hscMax, Qt::Key_Left, 30, 0);
        service->kill();
        QVERIFY(service->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(window->hscMax->value(), 75, kWait);
        QCOMPARE(window->lblMax->caption(), QStringLiteral("50"));
        QVERIFY2(serviceStatus(*window).contains(QStringLiteral("no responde")),
                 qPrintable(serviceStatus(*window)));

        NotifySocket again(dir.filePath(QStringLiteral("notify-lost2")));
        service = startTalvord(config, again);
        QTRY_COMPARE_WITH_TIMEOUT(window->lblTemp->caption(), QStringLiteral("        60"), kWait);
        waitCycles(*window, 2);
        QVERIFY(!QFile::exists(state)); // nothing asked of it
        QCOMPARE(window->hscMax->value(), 75);
        service->terminate();
        QVERIFY(service->waitForFinished(10000));
    }

    // The real talvor attached, on its own X server: it maps no network library, and killed
    // or ended by a signal it leaves port B to the service, which goes on following the source.
    void realWindowLeavesControlToTheService_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void realWindowLeavesControlToTheService() {
        QFETCH(int, signal);
        XServer x;
        QVERIFY(x.start());
        writeAll(card, QByteArray(0x108, '\xff'));
        QFile::remove(state);
        setSensor("60");
        NotifySocket notify(dir.filePath(QStringLiteral("notify-real")));
        auto service = startTalvord(config, notify);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, kWait); // over the factory band

        QProcess talvor;
        talvor.setProcessEnvironment(x.environment());
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral(TALVOR), {});
        QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
        QVERIFY(!x.waitForWindow(QStringLiteral("^Orvelo, Control de Temperatura$")).isEmpty());
        QTest::qWait(1500); // a few of the service's cycles shown
        QCOMPARE(mapped(talvor.processId(), {QStringLiteral("libQt6Network")}), QStringList());

        ::kill(pid_t(talvor.processId()), signal);
        QVERIFY(talvor.waitForFinished(20000));
        QCOMPARE(portB(), 1); // no 0 written on the way out
        setSensor("-80");
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 2, kWait);
        service->terminate();
        QVERIFY(service->waitForFinished(10000));
    }

    // The service checks its peer: a window of a user neither root nor in its group says why
    // it shows nothing (run as nobody by refusedWindowSaysWhy).
    void refusedWindowAsNobody() {
        const QString path = qEnvironmentVariable("ORVELO_TEST_REFUSED_SOCKET");
        if (path.isEmpty())
            QSKIP("run as nobody by refusedWindowSaysWhy");
        auto window = attachedWindow(path);
        window->findChild<ServiceClient *>()->setRetryInterval(200);
        auto *serviceLine = window->findChild<StatusLine *>(QStringLiteral("lblService"));
        QTRY_VERIFY2_WITH_TIMEOUT(serviceLine->status().contains(QStringLiteral("acceso denegado")),
                                  qPrintable(serviceLine->status()), kWait);
        QCOMPARE(window->lblTemp->caption(), QStringLiteral("        ----"));
        QTest::qWait(1000); // a retry would have come by now
    }
    void refusedWindowSaysWhy() {
        if (::geteuid() != 0)
            QSKIP("needs root to run the window as another user");
        NotifySocket notify(dir.filePath(QStringLiteral("notify-refused")));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        auto service = startTalvord(config, notify);
        QTRY_VERIFY_WITH_TIMEOUT(notify.messages().contains(QStringLiteral("READY=1")), kWait);
        // The file opened to all: only the service's own check stands in the way.
        ::chmod(QFile::encodeName(socket).constData(), 0666);
        qputenv("ORVELO_TEST_REFUSED_SOCKET", QFile::encodeName(socket));
        QString output;
        const bool passed = rerunAsNobody("refusedWindowAsNobody", &output);
        qunsetenv("ORVELO_TEST_REFUSED_SOCKET");
        QVERIFY2(passed, qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("SKIP")), qPrintable(output));
        service->terminate();
        QVERIFY(service->waitForFinished(10000));
        // Refused once, and not asked again (each time a warning in the journal).
        const QString journal = QString::fromUtf8(service->readAllStandardError());
        QCOMPARE(journal.count(QStringLiteral("<4>conexión rechazada")), 1);
    }
};

QTEST_MAIN(TestAttached)
#include "test_attached.moc"
