#pragma once

#include <functional>

namespace orvelo {

// SIGTERM, SIGINT and SIGHUP are turned into an event-loop call of onSignal, so that a
// program stopped by its session or service manager can leave as it does from its window.
void installTerminationSignals(std::function<void()> onSignal);

} // namespace orvelo
