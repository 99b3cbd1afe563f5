#pragma once

#include <QString>

namespace orvelo {

// Gives up every capability of the process for the rest of its run: the effective, permitted,
// inheritable and ambient sets, also when it runs as root. Capabilities belong to each
// thread, so this refuses to run once a second thread exists. Empty on success (nothing is
// held afterwards, checked), else what failed.
QString dropCapabilities();

} // namespace orvelo
