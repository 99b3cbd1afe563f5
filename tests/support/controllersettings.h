#pragma once

#include <QCoreApplication>
#include <QSettings>

// The controller's settings identity, and no real serial port: tests never open the
// machine's own serial devices. Each test has its own settings folder (see orvelo_add_test).
inline void configureControllerForTests() {
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("talvor"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings().setValue(QStringLiteral("serial/device"),
                         QStringLiteral("/nonexistent/orvelo-test-tty"));
}
