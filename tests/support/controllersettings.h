#pragma once

#include "common/settings.h"
#include "shell/frmprimero.h"

#include <QCoreApplication>

// No real serial port: tests never open the machine's own serial devices.
inline const QString kNoSerialDevice = QStringLiteral("/nonexistent/orvelo-test-tty");

// The control window's devices in a test.
inline orvelo::ControlWiring testWiring(const QString &serialDevice = kNoSerialDevice) {
    orvelo::ControlWiring wiring;
    wiring.serialDevice = serialDevice;
    return wiring;
}

// The controller's settings identity, with no real serial port for the windows the shell
// creates. Each test has its own settings folder (see orvelo_add_test).
inline void configureControllerForTests() {
    orvelo::settings::useProgram(orvelo::settings::kController);
    orvelo::settings::write(orvelo::settings::serial::kDevice, kNoSerialDevice);
}
