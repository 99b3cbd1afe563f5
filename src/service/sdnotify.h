#pragma once

namespace orvelo {

// Opens the line to the service manager (NOTIFY_SOCKET) now, while descriptors are to be had:
// a process that later runs out of them must still tell it that it is alive.
void openServiceManagerLine();

// A state line to the service manager ("READY=1", "WATCHDOG=1"); nothing when the program
// was not started by one (no NOTIFY_SOCKET). Never waits: a line that cannot go now (the
// manager's queue is full, or it is gone) is dropped, and false says so.
bool notifyServiceManager(const char *state);

} // namespace orvelo
