/*
 * Starts the controller's shell for tests the way main() does. start() installs a recording port,
 * catches the process end through the process ender and shows the login window. enter() fills in
 * and submits that window, so it needs start() first. stop() tears everything down.
 */
#pragma once

#include "shell/frmlogin.h"
#include "shell/lifecycle.h"
#include "shell/stationface.h"
#include "shell/windows.h"
#include "station/station.h"
#include "support/controllersettings.h"
#include "support/recordingport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

// The controller as main() starts it, with a recording card and an observable process end.
struct ShellFixture {
    RecordingPort *port = nullptr;
    int endCode = -1;     // -1: the process was not ended
    int writesAtEnd = -1; // port writes made before the end
    orvelo::frmLogin *login = nullptr;

    static void configureApplication() { configureControllerForTests(); }

    void start() {
        port = installRecordingPort();
        // Reset on each start so an end seen in an earlier test does not carry over.
        endCode = -1;
        writesAtEnd = -1;
        orvelo::setProcessEnder([this](int code) {
            endCode = code;
            writesAtEnd = static_cast<int>(port->writes.size());
        });
        orvelo::Windows::instance().showLogin();
        login = orvelo::Windows::instance().login();
    }

    void stop() {
        orvelo::Windows::instance().destroyAll();
        orvelo::dropControllerStation();
        // Frees the objects the teardown scheduled for deferred deletion before the next test
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Clears the ender set by start(), whose lambda captures this fixture.
        orvelo::setProcessEnder({});
        orvelo::settings::remove(orvelo::settings::accounts::kGroup);
    }

    void enter(const QString &user, const QString &password) {
        login->txtUserName->setText(user);
        login->txtPassword->setText(password);
        login->cmdOK->click();
    }

    void logInAsOperator() { enter(QStringLiteral("Operador"), QStringLiteral("Brunelto")); }
};
