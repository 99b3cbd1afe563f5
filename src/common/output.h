#pragma once

#include <QString>

namespace orvelo {

// Standard output of the command-line programs. What cannot be written there (a full disk,
// /dev/full, a closed descriptor) makes the program fail: exit status 0 says it was written.

// Writes text, in the locale's encoding, to standard output; the first failure is kept with
// the system's reason.
void printOut(const QString &text);

// The status to end with once standard output is flushed: status when everything printed was
// written; else "<program>: no se puede escribir la salida: <reason>" on standard error and 1
// (or status, when that is already a failure).
int outputExitStatus(const QString &program, int status);

} // namespace orvelo
