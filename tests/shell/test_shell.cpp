// The running controller: exits, signals, one window of each kind, the clock, the cycles that
// lay no window out.
#include "shell/frmabout.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/mdiprincipal.h"
#include "shellfixture.h"
#include "shiftlog/frmbitacora.h"
#include "support/layoutrequests.h"
#include "support/ptypair.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

using namespace orvelo;

namespace {

template <class W> int countWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<W *>(w) != nullptr;
    return n;
}

// The windows' shows and hides, in order, as "+Class" and "-Class".
class ShowLog : public QObject {
public:
    ShowLog() { qApp->installEventFilter(this); }
    ~ShowLog() override { qApp->removeEventFilter(this); }
    QStringList events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow() && !qobject_cast<QMessageBox *>(w) &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            events.append((event->type() == QEvent::Show ? "+" : "-") +
                          QString::fromLatin1(w->metaObject()->className()).remove("orvelo::"));
        return false;
    }
};

// The reading file's new value in one step: the sensor never reads half a file.
bool writeReading(const QString &path, const QByteArray &celsius) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(celsius + '\n') == celsius.size() + 1 &&
           file.commit();
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT

    ShellFixture shell;

    MDIPrincipal *main() { return Windows::instance().existingMain(); }

private slots:
    void initTestCase() {
        ShellFixture::configureApplication();
        installControllerSignalHandling();
    }
    void init() { shell.start(); }
    void cleanup() { shell.stop(); }

    void loginOpensControlAndMainAndHidesItself() {
        shell.logInAsOperator();
        QVERIFY(main() && main()->isVisible());
        QVERIFY(Windows::instance().existingControl()->isVisible());
        QVERIFY(!shell.login->isVisible());
        QCOMPARE(main()->windowTitle(), QStringLiteral("Orvelo, Control de Temperatura"));
        QCOMPARE(countWindows<frmPrimero>(), 1);
    }

    // The control window first, then the main window (whose load shows the other two
    // again), then the login goes.
    void loginShowsWindowsInOrder() {
        ShowLog log;
        shell.logInAsOperator();
        QCOMPARE(log.events, (QStringList{"+frmPrimero", "+MDIPrincipal", "-frmLogin"}));
    }

    // Every exit writes 0 to port B and lets go of the serial port, and only then ends the
    // process.
    void exitsTurnOutputsOffThenEnd_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Salir") << "menu";
        QTest::newRow("main window closed") << "close";
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGINT") << "SIGINT";
        QTest::newRow("SIGHUP") << "SIGHUP";
    }
    void exitsTurnOutputsOffThenEnd() {
        QFETCH(QString, how);
        Pty serial;
        settings::write(settings::serial::kDevice, serial.path());
        shell.logInAsOperator();
        settings::write(settings::serial::kDevice, kNoSerialDevice);
        QVERIFY(serial.deviceInUse());
        shell.port->writes.clear();
        if (how == QLatin1String("menu"))
            main()->mnuFormularios_Salir->trigger();
        else if (how == QLatin1String("close"))
            main()->close();
        else
            std::raise(how == QLatin1String("SIGTERM")  ? SIGTERM
                       : how == QLatin1String("SIGINT") ? SIGINT
                                                        : SIGHUP);
        QTRY_COMPARE(shell.endCode, 0);
        QCOMPARE(shell.port->writes, (PortWrites{{kPortB, 0}}));
        QCOMPARE(shell.writesAtEnd, 1);
        // The serial port was let go before the end: no lock file, the line free.
        QVERIFY(!serial.deviceInUse());
        QCOMPARE(lockFileOf(serial.path()), QString());
    }

    void signalBeforeLoginEndsWithoutTouchingThePort() {
        std::raise(SIGTERM);
        QTRY_COMPARE(shell.endCode, 0);
        QVERIFY(shell.port->writes.isEmpty());
    }

    void controlWindowExistsOnceAndReloadsAfterClosing() {
        shell.logInAsOperator();
        frmPrimero *first = Windows::instance().existingControl();
        main()->mnuFormularios_Primero->trigger();
        QCOMPARE(Windows::instance().existingControl(), first);
        QCOMPARE(countWindows<frmPrimero>(), 1);

        shell.port->writes.clear();
        first->close();
        QCOMPARE(countWindows<frmPrimero>(), 0);
        QCOMPARE(shell.endCode, -1);
        QVERIFY(shell.port->writes.isEmpty()); // closing leaves the last code on the card

        main()->mnuFormularios_Primero->trigger();
        QCOMPARE(countWindows<frmPrimero>(), 1);
        QCOMPARE(shell.port->writes.first(), qMakePair(kPortControl, kControlWord));
        QCOMPARE(Windows::instance().existingControl()->lblHot->caption(), QStringLiteral("0"));
    }

    void screensExistOnceAndClosingThemDoesNotEnd() {
        shell.logInAsOperator();
        for (int i = 0; i < 2; ++i) {
            main()->mnuFormularios_Segundo->trigger();
            main()->mnuHelp_About->trigger();
            main()->mnuBitacora_Bitacora->trigger();
            Windows::instance().existingControl()->cmdSatus->click();
        }
        QCOMPARE(countWindows<frmSegundo>(), 1);
        QCOMPARE(countWindows<frmAbout>(), 1);
        QCOMPARE(countWindows<frmBitacora>(), 1);
        Windows::instance().existingInfo()->close();
        Windows::instance().existingAbout()->close();
        Windows::instance().existingBitacora()->close();
        QCOMPARE(countWindows<frmSegundo>(), 0);
        QCOMPARE(countWindows<frmAbout>(), 0);
        QCOMPARE(shell.endCode, -1);
    }

    void noWidgetCarriesAStyleSheet() {
        // A style sheet puts the widget and everything in it through Qt's style-sheet engine,
        // half a megabyte of the controller's memory.
        shell.logInAsOperator();
        main()->mnuFormularios_Segundo->trigger();
        main()->mnuHelp_About->trigger();
        main()->mnuBitacora_Bitacora->trigger();
        QVERIFY(qApp->styleSheet().isEmpty());
        for (const QWidget *w : QApplication::allWidgets())
            QVERIFY2(w->styleSheet().isEmpty(), qPrintable(w->metaObject()->className()));
    }

    void menusInOrder() {
        shell.logInAsOperator();
        QStringList captions;
        for (QAction *menu : main()->menuBar()->actions()) {
            captions << menu->text();
            for (QAction *item : menu->menu()->actions())
                captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        QCOMPARE(captions, (QStringList{"&Formularios", "&Control", "&Info", "-", "&Salir",
                                        "Bitacora", "Bitacora", "&Help", "About ..."}));
    }

    // Each cycle changes texts on both windows (the clock; the reading, its source's status
    // line, the counters); none of them may lay its window out again, which would cost the
    // cycle a millisecond or more. The widest reading comes first: the box widens for it once.
    void cyclesLayNoWindowOut() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("temp.txt"));
        QVERIFY(useFixedReading(file, "32767"));
        const auto restore = qScopeGuard([] {
            settings::remove(settings::sensor::kSource);
            settings::remove(settings::sensor::kStaleSeconds);
        });
        shell.logInAsOperator();
        frmPrimero *control = Windows::instance().existingControl();
        QSignalSpy cycles(control, &frmPrimero::cycleDone);
        QStringList readings;
        connect(control, &frmPrimero::cycleDone, control,
                [&] { readings.append(control->lblTemp->text().trimmed()); });
        LayoutRequests requests({main(), control});
        // The first cycles may still settle the windows (the first reading, the notices).
        QTRY_COMPARE_WITH_TIMEOUT(control->lblTemp->text().trimmed(), QStringLiteral("32767"),
                                  10000);
        QVERIFY(cycles.wait(10000));
        requests.seen.clear();
        readings.clear();
        // The band is -70..50 °C: hot and cold both count.
        for (const char *celsius : {"-100", "100", "-273.15", "21.5", "-5", "7", "32767"}) {
            QVERIFY(writeReading(file, celsius));
            QVERIFY(cycles.wait(10000));
        }
        QVERIFY(cycles.wait(10000));
        QVERIFY2(requests.seen.isEmpty(), qPrintable(requests.seen.join(u' ')));
        // The values did change: most readings shown, both counters counting.
        readings.removeDuplicates();
        QVERIFY2(readings.size() >= 5, qPrintable(readings.join(u' ')));
        QVERIFY(control->lblHot->caption().toInt() > 0);
        QVERIFY(control->lblCold->caption().toInt() > 0);
    }

    void clockIsEmptyUntilTheFirstTick() {
        shell.logInAsOperator();
        QVERIFY(main()->lblHora->text().isEmpty());
        QCOMPARE(main()->Timer1->timerType(), Qt::PreciseTimer);
        QTRY_VERIFY_WITH_TIMEOUT(!main()->lblHora->text().isEmpty(), 3000);
        QVERIFY(main()->lblHora->text().contains(QRegularExpression(QStringLiteral("\\d\\d"))));
        QVERIFY(!main()->lblHora->text().contains(QLatin1Char('(')));
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
