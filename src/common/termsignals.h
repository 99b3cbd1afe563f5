#pragma once

#include <QString>

#include <functional>

namespace orvelo {

// SIGTERM, SIGINT and SIGHUP are turned into an event-loop call of onSignal, so that a
// program stopped by its session or service manager can leave as it does from its window.
// Returns the system's reason when that cannot be set up (the signals then end the program
// at once), else an empty string.
QString installTerminationSignals(std::function<void()> onSignal);

} // namespace orvelo
