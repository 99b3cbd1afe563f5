#include "shell/lifecycle.h"

#include "common/notice.h"
#include "common/termsignals.h"
#include "shell/windows.h"
#include "station/portdriver.h"
#include "station/wiring.h"
#include "trend/seriallink.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace orvelo {

namespace {

std::function<void(int)> &ender() {
    static std::function<void(int)> f;
    return f;
}

} // namespace

void endProcess(int code) {
    // No destructor runs after this: the serial ports are let go here, so that the next start
    // finds them free (no lock file, no exclusive mode).
    SerialLink::closeAllPorts();
    if (ender()) {
        ender()(code);
        return;
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void setProcessEnder(std::function<void(int)> f) {
    ender() = std::move(f);
}

void exitController() {
    // Attached to talvord, the outputs are the service's: they stay as they are.
    if (!attachedToService())
        Out32(cardAddress(CardRegister::PortB), 0);
    endProcess(0);
}

void installControllerSignalHandling() {
    const QString reason = installTerminationSignals([] {
        if (Windows::instance().existingMain())
            exitController();
        else
            endProcess(0);
    });
    if (reason.isEmpty())
        return;
    const QString text = QCoreApplication::translate(
                             "orvelo::Lifecycle",
                             "No se pueden atender las señales de terminación (SIGTERM, SIGINT, "
                             "SIGHUP): %1.\n\nSi el sistema detiene el programa, la salida del "
                             "puerto B no se pone en 0. Termine siempre con Formularios > Salir.")
                             .arg(reason);
    std::fprintf(stderr, "talvor: %s\n", qPrintable(text));
    // From the event loop: whatever made this fail (no descriptors left) may pass by then.
    QTimer::singleShot(0, [text] {
        showNotice(nullptr, QMessageBox::Critical, QStringLiteral("signalFailureBox"), text);
    });
}

} // namespace orvelo
