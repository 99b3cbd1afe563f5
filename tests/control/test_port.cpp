// The card output: where the bytes land, how the shell chooses the backend, and failures.
#include "controllersettings.h"
#include "frmprimero.h"
#include "modalbox.h"
#include "portdriver.h"
#include "recordingport.h"
#include "settings.h"
#include "statusline.h"
#include "wiring.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureControllerForTests(); }
    void cleanup() {
        settings::remove(settings::io::kDevice);
        PortDriver::instance().setBackend(nullptr);
    }

    void portSpaceFileWritesOneByteAtTheAddress() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("card/ioport"));
        PortSpaceFile card(path, true);
        QVERIFY(card.simulated());
        QCOMPARE(card.write(kPortControl, kControlWord), QString());
        QCOMPARE(card.write(kPortB, 2), QString());
        QCOMPARE(card.write(kPortB, 1), QString());
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.size(), kPortControl + 1);
        QCOMPARE(quint8(bytes.at(kPortB)), quint8(1));
        QCOMPARE(quint8(bytes.at(kPortControl)), quint8(0x90));
        QCOMPARE(quint8(bytes.at(kPortA)), quint8(0));
    }

    void defaultBackendIsTheSimulatedCardInTheDataFolder() {
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/ioport");
        QFile::remove(expected);
        installCardFromSettings();
        Out32(kPortB, 2);
        QCOMPARE(PortDriver::instance().backend()->device(), expected);
        QVERIFY(PortDriver::instance().statusText().contains(QStringLiteral("simulada")));
        QCOMPARE(quint8(readAll(expected).at(kPortB)), quint8(2));
    }

    void settingChoosesTheDevice() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("port"));
        QFile(path).open(QIODevice::WriteOnly); // an existing plain file: still simulated
        settings::write(settings::io::kDevice, path);
        installCardFromSettings();
        Out32(kPortB, 1);
        QCOMPARE(PortDriver::instance().backend()->device(), path);
        QCOMPARE(quint8(readAll(path).at(kPortB)), quint8(1));
    }

    void missingDeviceIsReportedOnceAndControlGoesOn() {
        // A configured device is never created: a missing one fails with the system's reason.
        settings::write(settings::io::kDevice, QStringLiteral("/nonexistent/port"));
        installCardFromSettings();
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);
        frmPrimero window(testWiring());
        window.Timer1_Timer();
        window.Timer1_Timer();

        QCOMPARE(failures.count(), 1);
        QTRY_VERIFY(openBoxWithText(QStringLiteral("/nonexistent/port")));
        QTest::qWait(50);
        QCOMPARE(countBoxesWithText(QStringLiteral("/nonexistent/port")), 1);
        QMessageBox *box = openBoxWithText(QStringLiteral("/nonexistent/port"));
        QVERIFY(box->text().contains(QStringLiteral("No such file or directory")));
        QCOMPARE(box->windowTitle(), QStringLiteral("Orvelo"));
        QVERIFY(window.lblStatus->status().contains(QStringLiteral("/nonexistent/port")));
        QVERIFY(window.Timer1->isActive());
        box->accept();
    }

    void recoveryClearsTheErrorAndAFreshFailureIsReportedAgain() {
        RecordingPort *port = installRecordingPort();
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);
        port->failWith = QStringLiteral("Permission denied");
        Out32(kPortB, 1);
        Out32(kPortB, 1);
        QCOMPARE(failures.count(), 1);
        QVERIFY(PortDriver::instance().statusText().contains(QStringLiteral("Permission denied")));
        port->failWith.clear();
        Out32(kPortB, 0);
        QVERIFY(!PortDriver::instance().failing());
        QVERIFY(!PortDriver::instance().statusText().contains(QStringLiteral("Error")));
        port->failWith = QStringLiteral("Input/output error");
        Out32(kPortB, 1);
        QCOMPARE(failures.count(), 2);
    }
};

QTEST_MAIN(TestPort)
#include "test_port.moc"
