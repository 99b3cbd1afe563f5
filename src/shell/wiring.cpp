#include "wiring.h"

#include "settings.h"

namespace orvelo {

std::unique_ptr<PortBackend> cardBackendFromSettings() {
    const QString device = settings::io::device();
    return std::make_unique<PortSpaceFile>(device, device == settings::io::simulatedDevice());
}

void installCardFromSettings() {
    PortDriver::instance().setBackend(cardBackendFromSettings());
}

ControlWiring controlWiring() {
    ControlWiring wiring;
    wiring.serialDevice = settings::serial::device();
    return wiring;
}

} // namespace orvelo
