// The login window: which entries open the controller, the boxes, keys and accounts.
#include "shell/accounts.h"
#include "shell/clickableimage.h"
#include "shell/frmabout.h"
#include "shell/frmprimero.h"
#include "shell/mdiprincipal.h"
#include "shellfixture.h"
#include "support/modalbox.h"

#include <QTest>

using namespace orvelo;

// Which result an accept row expects: the controller opens, the wrong-credentials box appears, or
// the empty-password box appears.
enum class Outcome { Accepted, WrongBox, EmptyBox };
Q_DECLARE_METATYPE(Outcome)

class TestLogin : public QObject {
    Q_OBJECT

    ShellFixture shell;

    // Each existing* pointer is tested before isVisible is called, so a window never made counts
    // as not logged in.
    bool loggedIn() const {
        Windows &w = Windows::instance();
        return w.existingControl() && w.existingControl()->isVisible() && w.existingMain() &&
               w.existingMain()->isVisible() && !shell.login->isVisible();
    }

private slots:
    void initTestCase() { ShellFixture::configureApplication(); }
    void init() { shell.start(); }
    void cleanup() { shell.stop(); }

    void loadPrefillsOnlyTheUserName() {
        QCOMPARE(shell.login->windowTitle(), QStringLiteral("Orvelo  Login..."));
        QCOMPARE(shell.login->txtUserName->text(), QStringLiteral("Operador"));
        // The prefilled name is all selected, so typing replaces it.
        QCOMPARE(shell.login->txtUserName->selectedText(), QStringLiteral("Operador"));
        QVERIFY(shell.login->txtPassword->text().isEmpty());
        QCOMPARE(shell.login->txtPassword->echoMode(), QLineEdit::Password);
        // Building the login window writes nothing to the port.
        QVERIFY(shell.port->writes.isEmpty());
    }

    void accept_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Outcome>("outcome");
        // Names are matched as typed, letter case and trailing blanks included. An empty password
        // is checked before the name: with an empty or unknown name it still gets the
        // empty-password box, not the wrong-credentials one.
        QTest::newRow("operator") << "Operador"
                                  << "Brunelto" << Outcome::Accepted;
        QTest::newRow("maintenance") << "Mantenimiento"
                                     << "Cordavinestro" << Outcome::Accepted;
        QTest::newRow("engineering") << "Ingenieria"
                                     << "Pelmarindo" << Outcome::Accepted;
        QTest::newRow("another account's password") << "Operador"
                                                    << "Pelmarindo" << Outcome::WrongBox;
        QTest::newRow("trailing blank") << "Mantenimiento"
                                        << "Cordavinestro " << Outcome::WrongBox;
        QTest::newRow("name in lower case") << "operador"
                                            << "Brunelto" << Outcome::WrongBox;
        QTest::newRow("unknown name") << "Intruso"
                                      << "x" << Outcome::WrongBox;
        QTest::newRow("empty password") << "Operador"
                                        << "" << Outcome::EmptyBox;
        QTest::newRow("empty password, empty name") << ""
                                                    << "" << Outcome::EmptyBox;
        QTest::newRow("empty password, unknown name") << "Intruso"
                                                      << "" << Outcome::EmptyBox;
    }
    void accept() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(Outcome, outcome);
        ModalBoxCloser box;
        // The closer is armed only when a box is expected; on an accepted row it stays unarmed,
        // and box.shown must stay false.
        if (outcome != Outcome::Accepted)
            box.arm();

        shell.enter(user, password);

        QCOMPARE(loggedIn(), outcome == Outcome::Accepted);
        // The typed name is kept in every outcome, refused ones too.
        QCOMPARE(shell.login->enteredUser(), user);
        switch (outcome) {
        case Outcome::Accepted:
            QVERIFY(!box.shown);
            // On acceptance, the first write goes to kPortControl with kControlWord.
            QCOMPARE(shell.port->writes.first(), qMakePair(kPortControl, kControlWord));
            break;
        case Outcome::WrongBox:
            QVERIFY(box.shown);
            QCOMPARE(box.title, QStringLiteral("Orvelo"));
            QCOMPARE(box.text, QStringLiteral("Contraseña o Usuario no validos"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            // Nothing else changes: the texts stay for another try.
            QCOMPARE(shell.login->txtUserName->text(), user);
            QCOMPARE(shell.login->txtPassword->text(), password);
            QVERIFY(shell.port->writes.isEmpty());
            break;
        case Outcome::EmptyBox:
            QVERIFY(box.shown);
            QCOMPARE(box.title, QStringLiteral("Inicio de sesión"));
            QCOMPARE(box.text, QStringLiteral("La contraseña no es válida. Vuelva a intentarlo"));
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            // After the empty-password box, the focus goes back to the password box.
            QCOMPARE(shell.login->focusWidget(), shell.login->txtPassword);
            QVERIFY(shell.port->writes.isEmpty());
            break;
        }
    }

    // Enter in either text box accepts; on a button it presses that button.
    void enterKey_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("user box") << "txtUserName" << true;
        QTest::newRow("password box") << "txtPassword" << true;
        QTest::newRow("Aceptar") << "cmdOK" << true;
        QTest::newRow("Cancelar") << "cmdCancel" << false;
    }
    void enterKey() {
        QFETCH(QString, focus);
        QFETCH(bool, accepts);
        // The user name is left prefilled, so this password makes any accepting Enter a valid
        // login.
        shell.login->txtPassword->setText(QStringLiteral("Brunelto"));
        frmLogin *w = shell.login;
        const QHash<QString, QWidget *> widgets{{"txtUserName", w->txtUserName},
                                                {"txtPassword", w->txtPassword},
                                                {"cmdOK", w->cmdOK},
                                                {"cmdCancel", w->cmdCancel}};
        QWidget *target = widgets.value(focus);
        // The window must be active before setFocus, or the focus does not land.
        QVERIFY(QTest::qWaitForWindowActive(w));
        target->setFocus();
        QVERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(loggedIn(), accepts);
        // endCode is -1 after an accepted login, just as after the close box, and 0 after Cancel
        // or Esc.
        QCOMPARE(shell.endCode, accepts ? -1 : 0);
        if (!accepts)
            QVERIFY(shell.port->writes.isEmpty());
    }

    void escapeAndCancelEndWithoutTouchingThePort_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Cancelar") << false;
    }
    void escapeAndCancelEndWithoutTouchingThePort() {
        QFETCH(bool, escape);
        if (escape)
            QTest::keyClick(shell.login->txtUserName, Qt::Key_Escape);
        else
            shell.login->cmdCancel->click();
        QCOMPARE(shell.endCode, 0);
        QVERIFY(shell.port->writes.isEmpty());
    }

    void closeBoxClosesOnlyTheWindow() {
        shell.login->close();
        // Closing the window ends differently from Cancel: endCode stays -1 rather than 0.
        QCOMPARE(shell.endCode, -1);
        QVERIFY(shell.port->writes.isEmpty());
    }

    void imageOpensAboutBesideTheLogin() {
        QTest::mouseClick(shell.login->Image1, Qt::LeftButton);
        QVERIFY(Windows::instance().existingAbout());
        QVERIFY(Windows::instance().existingAbout()->isVisible());
        QVERIFY(shell.login->isVisible());
    }

    // Accounts in the settings replace the built-in ones.
    void accountsComeFromTheSettings() {
        // The stored value is a hash, so the password itself is not written to the settings.
        settings::accounts::store({{QStringLiteral("Operador"), Accounts::hash("otra-clave")}});
        QVERIFY(settings::accounts::hashes()
                    .value(QStringLiteral("Operador"))
                    .startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::WrongPassword);
        // Once accounts are stored, the built-in accounts stop counting: Mantenimiento is unknown
        // and Operador's old password is wrong.
        QCOMPARE(Accounts::check(QStringLiteral("Mantenimiento"), QStringLiteral("Cordavinestro")),
                 Accounts::Result::UnknownUser);
        shell.enter(QStringLiteral("Operador"), QStringLiteral("otra-clave"));
        QVERIFY(loggedIn());
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
