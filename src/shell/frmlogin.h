#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvelo {

class ClickableImage;

// The login window, the controller's first window.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    QLabel *lblLabels[2];
    QLineEdit *txtUserName;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    ClickableImage *Image1;

    QString enteredUser() const { return m_user; }

signals:
    // An accepted login; the shell opens the control and main windows, then this one hides.
    void loggedIn();
    void aboutRequested();

public slots:
    void reject() override; // Esc: same as Cancel

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Image1_Click();

    QString m_user;
};

} // namespace orvelo
