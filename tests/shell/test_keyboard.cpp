// The controller's windows from the keyboard alone: the set-point bars move with keys as with
// clicks, the focus goes in reading order and shows where the style draws none, Esc closes the
// two screens, and the pictures that open a screen answer Space and Enter.
#include "shell/beep.h"
#include "shell/clickableimage.h"
#include "shell/frmabout.h"
#include "shell/frmlogin.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/setpointscale.h"
#include "shiftlog/frmbitacora.h"
#include "station/controlcycle.h"
#include "support/controllersettings.h"
#include "support/placebars.h"
#include "support/ptypair.h"
#include "support/recordingport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using namespace orvelo;

namespace {

// Which of the two set-point bars a data row drives.
enum class Bar { Max, Min };

// Shows a window and makes it the active one, as the window system would.
bool bringUp(QWidget *w) {
    w->show();
    w->activateWindow();
    // Returns false if the window does not become active in time, and callers wrap it in QVERIFY:
    // the focus these tests follow lives only in the active window.
    return QTest::qWaitForWindowActive(w);
}

// The controls Tab visits from `first` on, until it comes back round, by the names given;
// Shift+Tab must visit them backwards.
void checkTabChain(QWidget *window, const QList<std::pair<QWidget *, const char *>> &expected) {
    // Each widget is shown by the name given for it. A widget outside the list is shown by its
    // class name, and no focus at all as "(none)", so a failure shows where the focus strayed.
    QHash<QWidget *, QString> names;
    QStringList wanted;
    for (const auto &[w, name] : expected) {
        names.insert(w, QLatin1String(name));
        wanted << QLatin1String(name);
    }
    const auto nameOf = [&names](QWidget *w) {
        return w ? names.value(w, QString::fromLatin1(w->metaObject()->className()))
                 : QStringLiteral("(none)");
    };
    QVERIFY(bringUp(window));
    // The walk starts on the first control. The forward pass ends back on it, so the backward pass
    // also starts there.
    expected.first().first->setFocus(Qt::TabFocusReason);
    for (const bool forward : {true, false}) {
        QStringList visited;
        // At most 2n+2 presses, for example 8 for three controls, so a chain that never comes back
        // to the first control still ends, and the comparison then fails.
        for (int i = 0; i < 2 * expected.size() + 2; ++i) {
            QWidget *focused = QApplication::focusWidget();
            // The first control is recorded before any press, so a return to it ends the pass only
            // once something else has been visited.
            if (!visited.isEmpty() && focused == expected.first().first)
                break;
            visited << nameOf(focused);
            // When nothing has the focus, the key goes to the window itself.
            QTest::keyClick(focused ? focused : window, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
        }
        QStringList order = wanted;
        if (!forward)
            std::reverse(order.begin() + 1, order.end());
        // The names are compared as joined strings, so a failure prints the whole visited order
        // beside the wanted one.
        QCOMPARE(visited.join(u' '), order.join(u' '));
    }
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    Pty serial; // a line that opens: a failing one would bring up its notice box
    // Each test builds its own frmPrimero here, and cleanup destroys it before the next test
    // starts.
    std::unique_ptr<frmPrimero> window;

private slots:
    void initTestCase() { configureControllerForTests(); }
    void init() {
        // The port and the draw source are set in init, before the test builds any window.
        installRecordingPort();
        setDrawSource([] { return 0.3; });
    }
    void cleanup() { window.reset(); }

    void setPointKeys_data() {
        QTest::addColumn<Bar>("bar");
        QTest::addColumn<int>("maxPos");
        QTest::addColumn<int>("minPos");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("endMax");
        QTest::addColumn<int>("endMin");
        QTest::addColumn<int>("beeps");
        // Scroll-bar keys: Page Up goes towards the left end, as on any scroll bar.
        QTest::newRow("Right raises the maximum one position, 2 °C")
            << Bar::Max << 75 << 15 << int(Qt::Key_Right) << 1 << 76 << 15 << 0;
        QTest::newRow("Left lowers the minimum")
            << Bar::Min << 75 << 15 << int(Qt::Key_Left) << 3 << 75 << 12 << 0;
        QTest::newRow("Page Down: the large change, one position")
            << Bar::Max << 75 << 15 << int(Qt::Key_PageDown) << 1 << 76 << 15 << 0;
        QTest::newRow("Page Up: back one position")
            << Bar::Min << 75 << 15 << int(Qt::Key_PageUp) << 1 << 75 << 14 << 0;
        QTest::newRow("End takes the maximum to 100 °C")
            << Bar::Max << 75 << 15 << int(Qt::Key_End) << 1 << 100 << 15 << 0;
        QTest::newRow("Home takes the minimum to -100 °C")
            << Bar::Min << 75 << 15 << int(Qt::Key_Home) << 1 << 75 << 0 << 0;
        // Home would take the maximum to 0, at or below the minimum of 15, so it lands on 17 with
        // one beep.
        QTest::newRow("Home on the maximum: pushed back above the minimum")
            << Bar::Max << 75 << 15 << int(Qt::Key_Home) << 1 << 17 << 15 << 1;
        QTest::newRow("End on the minimum: pushed back below the maximum")
            << Bar::Min << 75 << 15 << int(Qt::Key_End) << 1 << 75 << 73 << 1;
        QTest::newRow("Left into the minimum lands one position higher")
            << Bar::Max << 41 << 40 << int(Qt::Key_Left) << 1 << 42 << 40 << 1;
        QTest::newRow("Right into the maximum lands one position lower")
            << Bar::Min << 60 << 59 << int(Qt::Key_Right) << 1 << 60 << 58 << 1;
        // The first four presses take 20 to 16. Each later press toward 15 is refused and lands on
        // 17 with a beep, and the next one goes back to 16. Over 8 presses that gives 16 and 2
        // beeps.
        QTest::newRow("held against the minimum: one beep a rejected press")
            << Bar::Max << 20 << 15 << int(Qt::Key_Left) << 8 << 16 << 15 << 2;
    }
    void setPointKeys() {
        QFETCH(Bar, bar);
        QFETCH(int, maxPos);
        QFETCH(int, minPos);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(int, endMax);
        QFETCH(int, endMin);
        window = std::make_unique<frmPrimero>(testWiring(serial.path()));
        QVERIFY(bringUp(window.get()));
        placeBars(*window, maxPos, minPos);
        SetPointBar *target = bar == Bar::Max ? window->hscMax : window->hscMin;
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        // The beep count runs across the whole process, so only the difference from before these
        // presses counts.
        const int before = beepCount();
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(window->hscMax->value(), endMax);
        QCOMPARE(window->hscMin->value(), endMin);
        // The beeps column is compared directly with QTEST, so it needs no QFETCH.
        QTEST(beepCount() - before, "beeps");
        // The displays and the loop follow as after a click.
        QCOMPARE(window->lblMax->caption(), QString::number(setPointFromPosition(endMax)));
        QCOMPARE(window->lblMin->caption(), QString::number(setPointFromPosition(endMin)));
        QCOMPARE(window->pgbMax->value(), endMax);
        QCOMPARE(window->pgbMin->value(), endMin);
        // The span is twice the difference in positions: positions 75 and 15 show 120.
        QCOMPARE(window->lblSpan->caption(), QString::number(2 * (endMax - endMin)));
        QCOMPARE(window->loop->band().max, setPointFromPosition(endMax));
        QCOMPARE(window->loop->band().min, setPointFromPosition(endMin));
    }

    // Unfocused, a set-point bar looks exactly as a plain scroll bar; focused from the keyboard
    // it is framed in the highlight colour, and the frame goes with the focus.
    void setPointBarShowsTheFocus() {
        window = std::make_unique<frmPrimero>(testWiring(serial.path()));
        QVERIFY(bringUp(window.get()));
        SetPointBar *bar = window->hscMax;
        // This is a plain scroll bar with the same parent, range, page step, value and geometry,
        // so the two grabbed images can be compared pixel for pixel.
        QScrollBar plain(Qt::Horizontal, bar->parentWidget());
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setValue(bar->value());
        plain.setGeometry(bar->geometry());
        plain.show();
        const QImage unfocused = bar->grab().toImage();
        QCOMPARE(unfocused, plain.grab().toImage());

        window->cmdSatus->setFocus(Qt::TabFocusReason);
        // With the chain hscMax, hscMin, cmdSatus, one Tab from cmdSatus wraps round to hscMax, so
        // the focus arrives from the keyboard.
        QTest::keyClick(window->cmdSatus, Qt::Key_Tab); // round to the first control
        QVERIFY(bar->hasFocus());
        const QImage focused = bar->grab().toImage();
        const QColor highlight = bar->palette().color(QPalette::Highlight);
        // The four points are the middles of the four sides, one pixel in from each edge: x goes
        // from 1 to width-2, and y from 1 to height-2.
        for (const QPoint edge : {QPoint(1, bar->height() / 2), QPoint(bar->width() / 2, 1),
                                  QPoint(bar->width() - 2, bar->height() / 2),
                                  QPoint(bar->width() / 2, bar->height() - 2)})
            QCOMPARE(focused.pixelColor(edge), highlight);

        QTest::keyClick(bar, Qt::Key_Tab);
        QVERIFY(window->hscMin->hasFocus());
        // After Tab moves on to hscMin, the bar's image must be the unfocused one again.
        QCOMPARE(bar->grab().toImage(), unfocused);
    }

    // Esc closes the information and about screens, also from their text boxes.
    void escapeClosesTheScreens() {
        frmSegundo info;
        QVERIFY(bringUp(&info));
        // Return on lblClic expands the screen, which shows txtInfo so it can take the focus.
        QTest::keyClick(info.lblClic, Qt::Key_Return);
        QCOMPARE(info.outerHeightTwips(), frmSegundo::kExpandedTwips);
        info.txtInfo->setFocus(Qt::TabFocusReason);
        // Esc is sent to the text box and not to the window, so closing must work with the focus
        // inside it.
        QTest::keyClick(info.txtInfo, Qt::Key_Escape);
        QVERIFY(!info.isVisible());

        frmAbout about;
        QVERIFY(bringUp(&about));
        QTest::keyClick(about.cmdProgra, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
    }

    // The login's picture opens the about screen from the keyboard, and Enter on it does not
    // log in.
    void loginPictureAnswersTheKeys() {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // A fresh login window is made for each key, so each spy counts the signals of that
            // one key only.
            frmLogin login;
            QVERIFY(bringUp(&login));
            QSignalSpy about(&login, &frmLogin::aboutRequested);
            QSignalSpy loggedIn(&login, &frmLogin::loggedIn);
            login.Image1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(login.Image1, key);
            QCOMPARE(about.size(), 1);
            QCOMPARE(loggedIn.size(), 0);
        }
    }

    void tabOrderFollowsReading() {
        frmLogin login;
        checkTabChain(&login, {{login.txtUserName, "txtUserName"},
                               {login.txtPassword, "txtPassword"},
                               {login.cmdOK, "cmdOK"},
                               {login.cmdCancel, "cmdCancel"},
                               {login.Image1, "Image1"}});

        window = std::make_unique<frmPrimero>(testWiring(serial.path()));
        checkTabChain(window.get(), {{window->hscMax, "hscMax"},
                                     {window->hscMin, "hscMin"},
                                     {window->cmdSatus, "cmdSatus"}});

        // What only the tall screen shows is passed over while it is out of sight.
        frmSegundo info;
        // Before it is expanded, the screen's chain holds lblClic alone.
        checkTabChain(&info, {{info.lblClic, "lblClic"}});
        QTest::keyClick(info.lblClic, Qt::Key_Space);
        QCOMPARE(info.outerHeightTwips(), frmSegundo::kExpandedTwips);
        checkTabChain(&info, {{info.lblClic, "lblClic"}, {info.txtInfo, "txtInfo"}});

        frmAbout about;
        checkTabChain(&about, {{about.cmdProgra, "cmdProgra"},
                               {about.cmdMicros, "cmdMicros"},
                               {about.cmdIndustrial, "cmdIndustrial"}});
        // Clicking cmdMicros brings txtAlumnos and cmdVisible into the chain.
        about.cmdMicros->click();
        checkTabChain(&about, {{about.cmdProgra, "cmdProgra"},
                               {about.cmdMicros, "cmdMicros"},
                               {about.cmdIndustrial, "cmdIndustrial"},
                               {about.txtAlumnos, "txtAlumnos"},
                               {about.cmdVisible, "cmdVisible"}});

        // The report path is given to the constructor, and nothing in this test generates a
        // report.
        frmBitacora log(QDir::temp().filePath(QStringLiteral("unused-report.txt")));
        QTabBar *pages = log.MultiPage1->tabBar();
        // The shifts are one stop, where the arrows choose among them.
        checkTabChain(&log, {{pages, "pages"},
                             {log.opbPrimer, "shifts"},
                             {log.chkPrimero, "chkPrimero"},
                             {log.chkSegundo, "chkSegundo"},
                             {log.chkTercero, "chkTercero"},
                             {log.chkOtro, "chkOtro"},
                             {log.cmdEntrar, "cmdEntrar"},
                             {log.XAceptar, "XAceptar"},
                             {log.XCancel, "XCancel"}});
        log.opbPrimer->setFocus(Qt::TabFocusReason);
        // Space checks the first shift. Down then moves both the focus and the check, so the next
        // key is sent to opbSegundo.
        QTest::keyClick(log.opbPrimer, Qt::Key_Space);
        QVERIFY(log.opbPrimer->isChecked());
        QTest::keyClick(log.opbPrimer, Qt::Key_Down);
        QTest::keyClick(log.opbSegundo, Qt::Key_Down);
        QVERIFY(log.opbTercer->hasFocus() && log.opbTercer->isChecked());
        // On the second page, the chain holds that page's controls instead of the first page's.
        log.MultiPage1->setCurrentWidget(log.Page2);
        checkTabChain(&log, {{pages, "pages"},
                             {log.txtReporte, "txtReporte"},
                             {log.cmdGenerar, "cmdGenerar"},
                             {log.XAceptar, "XAceptar"},
                             {log.XCancel, "XCancel"}});
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
