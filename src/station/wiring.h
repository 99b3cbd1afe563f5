#pragma once

#include "station/controlloop.h"
#include "station/portdriver.h"

#include <memory>

namespace orvelo {

// The controller's devices and paths, read from the settings here and handed to the modules.

// The card the settings name (openCard with io/device and io/base; the simulated card, created
// when missing, unless another device is set), opened now: call it before any thread or
// window, while the process may still hold CAP_SYS_RAWIO. Its note names the file the two
// settings came from. An io/base that is no I/O address gives a card that fails every access,
// and a notice that names the setting and its value. Its texts are put into words when shown,
// once the translator is installed.
struct CardFromSettings {
    std::unique_ptr<PortBackend> backend;
    LaterText notice; // non-empty: shown once at start
};
CardFromSettings openCardFromSettings();

// Gives the process's port driver the card from the settings.
void installCardFromSettings();

// The temperature source that sensor/source and its settings name (wiring.makeSensor), and for
// the simulated enclosure what tells it the loop's codes (wiring.outputWritten). The enclosure is
// one per process, as the card is: a control window loaded again finds it as it was left (its
// heater as the last code left it); other enclosure settings make a new one.
void sensorFromSettings(ControlWiring &wiring);

// The control law that control/mode and pid/* name: no terms for the band law; a problem
// (the bad keys named, with their values) keeps the outputs at 0 until it is mended.
struct ControlLaw {
    std::optional<PidTerms> pid;
    QString problem;
};
ControlLaw controlLawFromSettings();

// Whether talvor is talvord's face (control/service), as the setting was at the first call:
// what the start opened and what the exits write does not change while it runs.
bool attachedToService();

// The control loop's devices and options, for the window and for talvord.
ControlWiring controlWiring();
// The control window's: controlWiring(), or attached to talvord no device at all (the service
// has them).
ControlWiring windowWiring();

} // namespace orvelo
