#pragma once

#include "common/settings.h"
#include "shell/frmprimero.h"

#include <QCoreApplication>
#include <QFile>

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

// A reading that stays put (the file source, never stale), so that the output code follows the
// set points alone: `celsius` written to `file`, which the controller's settings then name.
inline bool useFixedReading(const QString &file, const QByteArray &celsius) {
    QFile temp(file);
    if (!temp.open(QIODevice::WriteOnly) || temp.write(celsius + '\n') != celsius.size() + 1)
        return false;
    temp.close();
    orvelo::settings::write(orvelo::settings::sensor::kSource, QStringLiteral("file:") + file);
    orvelo::settings::write(orvelo::settings::sensor::kStaleSeconds, QStringLiteral("3600"));
    return true;
}
