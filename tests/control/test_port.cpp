// The card output: where the bytes land, how the shell chooses the backend, and failures.
#include "common/settings.h"
#include "common/statusline.h"
#include "shell/frmprimero.h"
#include "shell/lifecycle.h"
#include "station/controlcycle.h"
#include "station/portdriver.h"
#include "station/wiring.h"
#include "support/bracingtranslator.h"
#include "support/controllersettings.h"
#include "support/modalbox.h"
#include "support/recordingport.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

using namespace orvelo;

namespace {

// An empty array stands for a file that cannot be opened, so a missing file compares the same as
// an empty one.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// PortDriver::instance() is a single object shared by every test function, so each test installs
// its own backend and cleanup takes it away again.
class TestPort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureControllerForTests(); }
    // Runs after every test function. It drops the io settings, the replaced process ender and the
    // installed backend, so that no test sees another's device, base or card.
    void cleanup() {
        settings::remove(settings::io::kDevice);
        settings::remove(settings::io::kBase);
        setProcessEnder({});
        PortDriver::instance().setBackend(nullptr);
    }

    // The simulated card is a plain file in which each register is the byte at its address.
    // Writing the control register makes the file end just after it. Bytes never written, such as
    // port A, read as 0, port B keeps only its last value, and the missing card directory is made
    // by the write.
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

    // A base is accepted only as 0x or 0X followed by one to four hex digits, blanks around
    // allowed. It must also leave room for all four registers: 0xfffc + 3 is 0xffff, so 0xfffd is
    // refused. Any text without the prefix is refused, even digits alone.
    void baseSettingIsParsedStrictly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base"); // -1: refused
        QTest::newRow("default") << "0x104" << 0x104;
        QTest::newRow("upper case, blanks") << " 0XE000 " << 0xE000;
        QTest::newRow("one digit") << "0x0" << 0;
        QTest::newRow("last that fits") << "0xfffc" << 0xFFFC;
        QTest::newRow("registers past 0xFFFF") << "0xfffd" << -1;
        QTest::newRow("beyond the port space") << "0x10000" << -1;
        QTest::newRow("five digits, small value") << "0x00104" << -1;
        QTest::newRow("bare hex as lspci prints it") << "e000" << -1;
        QTest::newRow("bare digits: hex or decimal?") << "300" << -1;
        QTest::newRow("prefix only") << "0x" << -1;
        QTest::newRow("not hex") << "0x1g4" << -1;
        QTest::newRow("sign") << "-0x104" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("text") << "puerto B" << -1;
    }
    void baseSettingIsParsedStrictly() {
        QFETCH(QString, text);
        QFETCH(int, base);
        // An empty optional means refused, mapped to -1 to match the table.
        const std::optional<quint16> parsed = parseCardBase(text);
        QCOMPARE(parsed ? int(*parsed) : -1, base);
    }

    // The card sits at 0x300, so only 0x300 to 0x303 are its own. 0x10301 cut to 16 bits would be
    // 0x301, and 0x105 is port B of a card at the default base 0x104. Both must still be refused.
    void addressesOutsideTheCardAreRefusedAndNamed_data() {
        QTest::addColumn<int>("address");
        QTest::newRow("below the base") << 0x2FF;
        QTest::newRow("past the control register") << 0x304;
        QTest::newRow("the default card's port B") << 0x105;
        QTest::newRow("keyboard controller") << 0x64;
        QTest::newRow("wraps to port B in 16 bits") << 0x10301;
        QTest::newRow("negative") << -1;
    }
    void addressesOutsideTheCardAreRefusedAndNamed() {
        // Nothing outside the four registers reaches the device, read or write, and the
        // failure names the address like any other card failure.
        QFETCH(int, address);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ioport"));
        // The control register is written first, so the file already spans the four registers; any
        // stray write that then reached it would change before.
        auto owned = std::make_unique<PortSpaceFile>(path, true, 0x300);
        PortSpaceFile *card = owned.get();
        QCOMPARE(card->write(0x303, kControlWord), QString());
        const QByteArray before = readAll(path);
        PortDriver::instance().setBackend(std::move(owned));
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);

        // A write and a read at the bad address each start a failure run of their own, hence two
        // signals.
        Out32(address, 0x55);
        QVERIFY(!PortDriver::instance().read(address));

        QCOMPARE(readAll(path), before);
        QCOMPARE(failures.count(), 2); // the write's run and the read's
        // hexAddress formats the address as the messages do. Each message must name both the
        // address and the card's range.
        const QString named = hexAddress(address);
        for (const QList<QVariant> &failure : failures) {
            const QString message = failure.at(0).toString();
            QVERIFY2(message.contains(named) && message.contains(QStringLiteral("0x300 a 0x303")),
                     qPrintable(message));
        }
        QVERIFY(PortDriver::instance().statusText().contains(named));
        // The card itself still works.
        Out32(0x301, 2);
        QCOMPARE(quint8(readAll(path).at(0x301)), quint8(2));
        QVERIFY(!PortDriver::instance().failing());
    }

    // An empty setting leaves io/base unset, which must give the same base as writing out 0x104.
    void theWholeRunWritesOnlyTheFourRegistersAtTheBase_data() {
        QTest::addColumn<QString>("setting"); // empty: io/base unset
        QTest::addColumn<int>("base");
        QTest::newRow("unset: as always") << QString() << 0x104;
        QTest::newRow("default written out") << "0x104" << 0x104;
        QTest::newRow("ISA card") << "0x300" << 0x300;
        QTest::newRow("PCI card") << "0xE000" << 0xE000;
    }
    // After each timer cycle the file must equal zeros up to the base, the control word at base +
    // 3, and at base + 1 the output code for the shown temperature and the band read from the
    // labels.
    void theWholeRunWritesOnlyTheFourRegistersAtTheBase() {
        // Load, a few cycles and the exit, through the settings as talvor starts: the file
        // ends as it would on the card, and every byte off the four is still untouched.
        QFETCH(QString, setting);
        QFETCH(int, base);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ioport"));
        // The configured device is created empty beforehand, because a configured path that does
        // not exist is never created.
        QFile(path).open(QIODevice::WriteOnly);
        settings::write(settings::io::kDevice, path);
        if (!setting.isEmpty())
            settings::write(settings::io::kBase, setting);
        // An empty notice means the settings were accepted.
        CardFromSettings card = openCardFromSettings();
        QVERIFY(card.notice.isEmpty());
        PortDriver::instance().setBackend(std::move(card.backend));
        QList<int> ended;
        // The process ender is replaced so that exitController records its exit code instead of
        // ending the test process.
        setProcessEnder([&ended](int code) { ended.append(code); });

        // base + 4 bytes: the file ends at the control register, the last of the four.
        QByteArray expected(base + 4, '\0');
        expected[base + 3] = char(kControlWord);
        {
            // The window lives only inside this block, so it is gone before exitController writes
            // the final port B value.
            frmPrimero window(testWiring());
            for (int cycle = 0; cycle < 4; ++cycle) {
                window.Timer1_Timer();
                expected[base + 1] =
                    char(outputCode(window.CurrentTemp, Band{window.lblMin->caption().toInt(),
                                                             window.lblMax->caption().toInt()}));
                QCOMPARE(readAll(path), expected);
            }
        }
        // Exiting must end the process with code 0 and leave port B at 0, with the rest of the
        // file unchanged.
        exitController();
        QCOMPARE(ended, QList<int>{0});
        expected[base + 1] = 0;
        QCOMPARE(readAll(path), expected);
        QVERIFY(!PortDriver::instance().failing());
    }

    // With io/base at 0x10000 the notice names the value and the settings file. The backend still
    // installs but every write fails, one failure signal for the run. The window keeps its timer,
    // and the device is never opened or created.
    void anInvalidBaseIsRefusedAtStartAndTheCardFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ioport"));
        settings::write(settings::io::kDevice, path);
        settings::write(settings::io::kBase, QStringLiteral("0x10000"));
        CardFromSettings card = openCardFromSettings();
        const QString notice = card.notice;
        QVERIFY2(notice.contains(QStringLiteral("io/base = «0x10000»")) &&
                     notice.contains(settings::fileName()),
                 qPrintable(notice));
        PortDriver::instance().setBackend(std::move(card.backend));
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);
        setProcessEnder([](int) {});

        frmPrimero window(testWiring());
        window.Timer1_Timer();
        exitController();

        QCOMPARE(failures.count(), 1);
        QVERIFY2(failures.at(0).at(0).toString().contains(QStringLiteral("«0x10000» no es")),
                 qPrintable(failures.at(0).at(0).toString()));
        QVERIFY(window.lblStatus->status().contains(QStringLiteral("io/base")));
        QVERIFY(window.Timer1->isActive());
        QVERIFY(!QFile::exists(path)); // not even opened
        // The failure is also shown in a message box, which appears through the event loop, hence
        // the polling. It is accepted so it does not stay open into later tests.
        QTRY_VERIFY(openBoxWithText(QStringLiteral("io/base")));
        openBoxWithText(QStringLiteral("io/base"))->accept();
    }

    // The installed translator marks what it translates with braces. Texts from cards opened
    // before it existed must therefore still appear translated when they are shown, as the braces
    // in the status, the notice and the failure show.
    void whatTheCardSaysIsWordedWhenShown() {
        // Both cards opened as at the start, before the application's translator exists.
        QTemporaryDir dir;
        settings::write(settings::io::kDevice, dir.filePath(QStringLiteral("ioport")));
        CardFromSettings working = openCardFromSettings();
        settings::write(settings::io::kBase, QStringLiteral("0x10000"));
        // The second card is opened after io/base is set to the invalid value; io/device stays set
        // for both.
        CardFromSettings invalid = openCardFromSettings();
        BracingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The guard removes the translator even when a check ends the function early.
        const auto uninstall =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

        PortDriver::instance().setBackend(std::move(working.backend));
        const QString status = PortDriver::instance().statusText();
        QVERIFY2(status.contains(QStringLiteral("({io/device y io/base de ")), qPrintable(status));

        const QString notice = invalid.notice;
        QVERIFY2(notice.startsWith(QStringLiteral("{El ajuste io/base = «0x10000» de ")),
                 qPrintable(notice));
        PortDriver::instance().setBackend(std::move(invalid.backend));
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);
        // cardAddress gives port B at the card's base; with an invalid base the write fails and is
        // reported through the translator.
        Out32(cardAddress(CardRegister::PortB), 1);
        QCOMPARE(failures.count(), 1);
        const QString message = failures.at(0).at(0).toString();
        QVERIFY2(message.contains(QStringLiteral(": {io/base = «0x10000» no es una dirección")),
                 qPrintable(message));
    }

    // The card sits at 0xE000 in a file that does not reach it yet, so a read there fails and
    // names the address in lower-case hex. Once the control word at 0xE003 lengthens the file, a
    // byte placed by hand at 0xE000 reads back, and 0xE001, never written, reads 0.
    void readsOneRegisterOfTheCard() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ioport"));
        PortSpaceFile card(path, true, 0xE000);
        // Starts at 0xEE so that the later reads prove they overwrote it.
        quint8 value = 0xEE;
        // A simulated card that ends before the register has nothing to read there.
        QVERIFY(card.read(0xE000, value).contains(QStringLiteral("0xe000")));
        QCOMPARE(card.write(0xE003, kControlWord), QString());
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(0xE000);
            f.write("\xA7");
        }
        QCOMPARE(card.read(0xE000, value), QString());
        QCOMPARE(value, quint8(0xA7));
        QCOMPARE(card.read(0xE001, value), QString());
        QCOMPARE(value, quint8(0));
    }

    void aDeviceThatFailsAtStartKeepsThatReason() {
        // Not a regular file, so not the simulated card: it is opened once, at start.
        QTemporaryDir dir;
        // A directory given as a device that is not simulated fails when opened at start with the
        // system's text for EISDIR. Every later write repeats that reason and says it came from
        // the start.
        PortSpaceFile card(dir.path(), false);
        QVERIFY(!card.simulated());
        const QString reason = card.openAtStart();
        QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EISDIR)));
        const QString later = card.write(kPortB, 1);
        QVERIFY2(later.startsWith(reason) && later.contains(QStringLiteral("al iniciar")),
                 qPrintable(later));
    }

    // failWith makes the recording port's reads fail. Three failing reads, each followed by a
    // working write, still raise one failure, so reads and writes keep failure runs apart. A good
    // read afterwards clears the error from the status.
    void readFailuresRunApartFromWriteFailures() {
        // Reads failing every cycle while the writes work raise one box, not one a cycle.
        RecordingPort *port = installRecordingPort();
        QSignalSpy failures(&PortDriver::instance(), &PortDriver::failed);
        port->inputs.insert(kPortA, 42);
        QCOMPARE(PortDriver::instance().read(kPortA), std::optional<quint8>(42));
        port->failWith = QStringLiteral("Input/output error");
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(!PortDriver::instance().read(kPortA));
            port->failWith.clear();
            Out32(kPortB, 1);
            port->failWith = QStringLiteral("Input/output error");
        }
        QCOMPARE(failures.count(), 1);
        QVERIFY(failures.at(0).at(0).toString().startsWith(QStringLiteral("No se puede leer")));
        QVERIFY(PortDriver::instance().statusText().contains(QStringLiteral("Input/output")));
        port->failWith.clear();
        QCOMPARE(PortDriver::instance().read(kPortA), std::optional<quint8>(42));
        QVERIFY(!PortDriver::instance().statusText().contains(QStringLiteral("Error")));
    }

    // With io/device unset the card is the file ioport in the application's writable data
    // location. It is removed first, so the write must create it.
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

    // A configured path that is an existing plain file is used as the simulated card and shown as
    // the device.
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

    // Two cycles against a missing configured device give one failure signal and one box titled
    // Orvelo with the system's reason. The short wait gives a second box time to appear before
    // boxes are counted. The status names the path, and the timer keeps running.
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

    // Repeated failing writes count once. A write that succeeds clears the failing state and the
    // status, and a later failure, even with another reason, is reported again.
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

// QTEST_MAIN, not the GUI-less form, since the tests build windows and message boxes.
QTEST_MAIN(TestPort)
#include "test_port.moc"
