#pragma once

namespace orvelo {

// A state line to the service manager ("READY=1", "WATCHDOG=1"); nothing when the program
// was not started by one (no NOTIFY_SOCKET).
void notifyServiceManager(const char *state);

} // namespace orvelo
