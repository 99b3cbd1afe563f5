/*
 * Builds the non-modal login dialog and checks what is typed against Accounts. A successful check
 * emits loggedIn() and hides the dialog instead of closing it. Cancel, Esc and reject() end the
 * process through endProcess(0), while the frame's close box only closes the window. The picture
 * emits aboutRequested(), and whoever receives it shows the about screen.
 */
#include "shell/frmlogin.h"

#include "resources/artwork.h"
#include "resources/icon.h"
#include "shell/accounts.h"
#include "shell/clickableimage.h"
#include "shell/lifecycle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace orvelo {

frmLogin::frmLogin(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Orvelo  Login..."));
    setWindowIcon(orveloIcon());
    // Only the title and a close button are requested, with no minimise or maximise box, plus a
    // fixed-size frame on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    lblLabels[0] = new QLabel(tr("&Nombre de usuario:"), this);
    txtUserName = new QLineEdit(this);
    txtUserName->setToolTip(tr("Introduzca su nombre de Usuario"));
    lblLabels[1] = new QLabel(tr("&Contraseña:"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Input methods are off in the password box, so keys reach the field without input-method
    // composition.
    txtPassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtPassword->setToolTip(tr("Introduzca su Clave"));
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    cmdOK = new QPushButton(tr("Aceptar"), this);
    cmdOK->setDefault(true);
    // Focused, "Cancelar" takes Enter (auto-default); elsewhere Enter presses "Aceptar".
    cmdCancel = new QPushButton(tr("Cancelar"), this);
    cmdCancel->setAutoDefault(true);
    Image1 = new ClickableImage(this);
    Image1->setPixmap(
        svgPixmap(QStringLiteral(":/orvelo/login.svg"), {96, 112}, devicePixelRatioF()));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(tr("About Orvelo"));
    Image1->setAccessibleDescription(tr("Muestra la pantalla About Orvelo"));

    auto *fields = new QGridLayout;
    fields->addWidget(lblLabels[0], 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblLabels[1], 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->setColumnMinimumWidth(1, 200);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *right = new QVBoxLayout;
    right->addStretch();
    right->addLayout(fields);
    right->addSpacing(12);
    right->addLayout(buttons);
    right->addStretch();
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(Image1);
    outer->addSpacing(8);
    outer->addLayout(right, 1);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes first (the user name takes the focus at start), the picture that opens the
    // about screen last.
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, Image1);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(Image1, &ClickableImage::clicked, this, &frmLogin::Image1_Click);

    Form_Load();
}

void frmLogin::Form_Load() {
    // The password is not prefilled: that would leave the operator login unchecked.
    txtUserName->setText(QStringLiteral("Operador"));
    // Selecting the whole prefilled name lets the first keystroke replace it.
    txtUserName->setSelection(0, static_cast<int>(txtUserName->text().size()));
    txtUserName->setFocus();
}

void frmLogin::cmdOK_Click() {
    // m_user keeps the typed name even when the check fails.
    m_user = txtUserName->text();
    // An empty password is refused without calling Accounts::check, and the focus returns to the
    // password box with its text selected.
    if (txtPassword->text().isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, tr("Inicio de sesión"),
                        tr("La contraseña no es válida. Vuelva a intentarlo"), QMessageBox::Ok,
                        this);
        box.exec();
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    // The wait cursor covers the Argon2id verification, which runs on this thread, so no events
    // are handled until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Accounts::Result result = Accounts::check(m_user, txtPassword->text());
    QApplication::restoreOverrideCursor();
    if (result == Accounts::Result::Accepted) {
        emit loggedIn();
        // A hidden line edit that keeps the focus blinks its caret twice a second for the
        // whole run.
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        // The dialog is hidden, not closed or deleted, so the object outlives the login.
        hide();
        return;
    }
    if (result == Accounts::Result::Unavailable) {
        const QString text = tr("No se puede comprobar la contraseña: %1.\n\nNo es posible iniciar "
                                "sesión; avise al servicio técnico.")
                                 .arg(Accounts::problem());
        // The text also goes to standard error with a "talvor:" prefix, so it remains after the
        // box is dismissed.
        std::fprintf(stderr, "talvor: %s\n", qPrintable(text));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvelo"), text, QMessageBox::Ok,
                        this);
        box.exec();
        return;
    }
    // Unknown names get the same answer as wrong passwords: the window does not tell
    // which names exist.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvelo"),
                    tr("Contraseña o Usuario no validos"), QMessageBox::Ok, this);
    box.exec();
}

void frmLogin::cmdCancel_Click() {
    // Cancel ends the whole process with status 0 instead of only closing the dialog.
    endProcess(0);
}

void frmLogin::reject() {
    // QDialog routes Esc to reject(), so Esc exits the process just like Cancel.
    cmdCancel_Click();
}

void frmLogin::closeEvent(QCloseEvent *event) {
    // The frame's close box only closes this window; no login, no port write.
    event->accept();
}

void frmLogin::Image1_Click() {
    emit aboutRequested();
}

} // namespace orvelo
