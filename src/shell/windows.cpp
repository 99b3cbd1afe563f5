/*
 * Windows is a process-wide singleton that owns one QPointer per window. Each accessor creates its
 * window on demand through obtain. Signals are wired only at creation, so repeat calls never
 * duplicate connections. Windows made with WA_DeleteOnClose are deleted when closed; their
 * QPointer then reads null, so the next accessor builds a fresh one. The shift log is made without
 * that attribute and persists. control() chooses, at each creation, between attaching to the
 * service and using the local station. placeSideBySide positions a newly made main window.
 */
#include "shell/windows.h"

#include <QScreen>

#include "common/settings.h"
#include "shell/frmabout.h"
#include "shell/frmlogin.h"
#include "shell/frmprimero.h"
#include "shell/frmsegundo.h"
#include "shell/mdiprincipal.h"
#include "shell/serviceface.h"
#include "shell/stationface.h"
#include "shiftlog/frmbitacora.h"
#include "station/station.h"
#include "station/wiring.h"

namespace orvelo {

namespace {

// Builds W only when the slot is null, forwarding args to its constructor. Because discardOnClose
// comes before the constructor arguments, callers that pass arguments must state it explicitly.
template <class W, class... Args>
W *obtain(QPointer<W> &slot, bool discardOnClose = true, Args &&...args) {
    if (!slot) {
        slot = new W(std::forward<Args>(args)...);
        if (discardOnClose)
            slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    return slot;
}

// The main window at the top left of the screen and the control window beside it, or below
// it on a narrow screen, so that neither hides the other.
void placeSideBySide(QWidget *main, QWidget *control) {
    // availableGeometry leaves out areas such as task bars.
    const QRect screen = main->screen()->availableGeometry();
    const int gap = 16;
    main->move(screen.left() + gap, screen.top() + gap);
    if (!control)
        return;
    const QSize size = control->frameGeometry().size();
    // For example, with the screen's left at 0 and a main window 600 wide, the control goes at x =
    // 632. It goes there only if 632 plus its width does not pass screen.right().
    const int right = screen.left() + 2 * gap + main->frameGeometry().width();
    // The main window is not framed yet: leave room for a title bar.
    const int titleBar = 32;
    // For example, with the screen's top at 0 and a main window 400 high, below = 16 * 2 + 32 +
    // 400 = 464. If neither right nor below fits, the control window is not moved.
    const int below = screen.top() + 2 * gap + titleBar + main->frameGeometry().height();
    if (right + size.width() <= screen.right())
        control->move(right, screen.top() + gap);
    else if (below + size.height() <= screen.bottom())
        control->move(screen.left() + gap, below);
}

// show alone would leave an already open window behind others; raise and activateWindow bring it
// to the front.
void bringUp(QWidget *w) {
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

Windows &Windows::instance() {
    static Windows windows;
    return windows;
}

// The test on m_login keeps the connections to one set per window instance.
frmLogin *Windows::login() {
    if (!m_login) {
        obtain(m_login);
        connect(m_login, &frmLogin::loggedIn, this, &Windows::openAfterLogin);
        connect(m_login, &frmLogin::aboutRequested, this, &Windows::showAbout);
    }
    return m_login;
}

MDIPrincipal *Windows::main() {
    if (!m_main) {
        obtain(m_main);
        connect(m_main, &MDIPrincipal::controlRequested, this, &Windows::showControl);
        connect(m_main, &MDIPrincipal::infoRequested, this, &Windows::showInfo);
        connect(m_main, &MDIPrincipal::bitacoraRequested, this, &Windows::showBitacora);
        connect(m_main, &MDIPrincipal::aboutRequested, this, &Windows::showAbout);
        connect(m_main, &MDIPrincipal::loginRequested, this, &Windows::showLogin);
        // Only now, wired and registered, may its load show other windows.
        m_main->MDIForm_Load();
    }
    return m_main;
}
frmSegundo *Windows::info() {
    return obtain(m_info);
}
frmAbout *Windows::about() {
    return obtain(m_about);
}
frmBitacora *Windows::bitacora() {
    // false keeps the shift log alive after a close; the report path is read when it is first
    // made.
    return obtain(m_bitacora, false, settings::report::path());
}

frmPrimero *Windows::control() {
    if (!m_control) {
        // Attached to talvord, the service is the station: it logs and publishes its cycles.
        if (attachedToService()) {
            obtain(m_control, true, windowWiring());
            attachToService(m_control, settings::service::socket());
        } else {
            obtain(m_control, true, controllerStation(), windowWiring());
            showStationOn(m_control, controllerStation());
        }
        connect(m_control, &frmPrimero::infoRequested, this, &Windows::showInfo);
    }
    return m_control;
}

// These return null for a window never made or already deleted, and never create one.
MDIPrincipal *Windows::existingMain() const {
    return m_main;
}
frmPrimero *Windows::existingControl() const {
    return m_control;
}
frmSegundo *Windows::existingInfo() const {
    return m_info;
}
frmAbout *Windows::existingAbout() const {
    return m_about;
}
frmBitacora *Windows::existingBitacora() const {
    return m_bitacora;
}

void Windows::openAfterLogin() {
    // In service mode nothing is started here; the control window is still shown before the main
    // window.
    if (!attachedToService())
        controllerStation().startOutputs();
    showControl();
    showMain();
}

void Windows::showLogin() {
    bringUp(login());
}
void Windows::showMain() {
    // fresh must be read before main() creates the window, so only a new main window is placed. A
    // missing control window leaves just the main window moved.
    const bool fresh = !m_main;
    MDIPrincipal *w = main();
    if (fresh)
        placeSideBySide(w, m_control);
    bringUp(w);
}
void Windows::showControl() {
    bringUp(control());
}
void Windows::showInfo() {
    bringUp(info());
}
void Windows::showAbout() {
    bringUp(about());
}
void Windows::showBitacora() {
    bringUp(bitacora());
}

// Deleting through data() makes each QPointer null, so the accessors rebuild afterwards. A null
// pointer is simply skipped.
void Windows::destroyAll() {
    delete m_main.data();
    delete m_control.data();
    delete m_info.data();
    delete m_about.data();
    delete m_bitacora.data();
    delete m_login.data();
}

} // namespace orvelo
