#pragma once

#include <QObject>
#include <QPointer>

namespace orvelo {

class frmLogin;
class MDIPrincipal;
class frmPrimero;
class frmSegundo;
class frmAbout;
class frmBitacora;

// The controller's windows: each exists at most once, is created when first shown and,
// once closed, is loaded anew at its next showing. The shift log lives for the whole run.
class Windows : public QObject {
    Q_OBJECT
public:
    static Windows &instance();

    frmLogin *login();
    MDIPrincipal *main();
    frmPrimero *control();
    frmSegundo *info();
    frmAbout *about();
    frmBitacora *bitacora();

    // Show (creating when needed) and bring to the front.
    void showLogin();
    void showMain();
    void showControl();
    void showInfo();
    void showAbout();
    void showBitacora();
    // An accepted login: the control window, then the main window.
    void openAfterLogin();

    // The windows that exist now, without creating any.
    MDIPrincipal *existingMain() const;
    frmPrimero *existingControl() const;
    frmSegundo *existingInfo() const;
    frmAbout *existingAbout() const;
    frmBitacora *existingBitacora() const;

    // Deletes every window; tests start each case from nothing.
    void destroyAll();

private:
    Windows() = default;

    QPointer<frmLogin> m_login;
    QPointer<MDIPrincipal> m_main;
    QPointer<frmPrimero> m_control;
    QPointer<frmSegundo> m_info;
    QPointer<frmAbout> m_about;
    QPointer<frmBitacora> m_bitacora;
};

} // namespace orvelo
