#pragma once

#include "frmprimero.h"
#include "portdriver.h"

#include <memory>

namespace orvelo {

// The controller's devices and paths, read from the settings here and handed to the modules.

// The card's port backend: the port-space file io/device (the simulated card, created when
// missing, unless another device is set).
std::unique_ptr<PortBackend> cardBackendFromSettings();

// Gives the process's port driver the card from the settings. The card is touched only by
// the first write.
void installCardFromSettings();

// The control window's devices.
ControlWiring controlWiring();

} // namespace orvelo
