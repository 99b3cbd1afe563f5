#pragma once

#include <QString>

namespace orvelo {

// Why what a path names (its stat st_mode) is not taken as a regular file: the system's words
// for a folder, ours for a FIFO, a device or a socket.
QString notRegularFileReason(unsigned mode);

// The system's words for an errno value.
QString systemReason(int error);

} // namespace orvelo
