#pragma once

#include "controlloop.h"
#include "portdriver.h"

#include <memory>

namespace orvelo {

// The controller's devices and paths, read from the settings here and handed to the modules.

// The card the settings name: the port-space file io/device (the simulated card, created when
// missing, unless another device is set) with its registers from the base address io/base.
// An io/base that is no I/O address gives a card that fails every access, and a notice that
// names the setting and its value.
struct CardFromSettings {
    std::unique_ptr<PortBackend> backend;
    QString notice; // non-empty: shown once at start
};
CardFromSettings cardFromSettings();

// talvor's start: the card from the settings with its device opened now. Call it before any
// thread or window, while the process may still hold CAP_SYS_RAWIO, which /dev/port asks for
// only at open.
CardFromSettings openCardFromSettings();

// Gives the process's port driver the card from the settings; its first access opens it.
void installCardFromSettings();

// The temperature source that sensor/source and its settings name.
using SensorFactory = std::function<std::unique_ptr<SensorSource>()>;
SensorFactory sensorFromSettings();

// The control window's devices and options.
ControlWiring controlWiring();

} // namespace orvelo
