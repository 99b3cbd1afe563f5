#pragma once

#include <functional>

namespace orvelo {

// Ends the process at once. Tests replace the ender to observe it.
void endProcess(int code);
void setProcessEnder(std::function<void(int)> ender); // empty: the real one

// The controller's exit: all actuator outputs off, then end.
void exitController();

// The controller's reaction to those signals: after a login the exit path (outputs off,
// then end); before it the card was never touched, so just end. When that cannot be set up,
// a signal would end the controller without turning the outputs off: it says so on stderr
// and in a box.
void installControllerSignalHandling();

} // namespace orvelo
