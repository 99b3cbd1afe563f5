#pragma once

namespace orvelo {

// The system beep for a rejected move; counted so tests can see it.
void systemBeep();
int beepCount();

} // namespace orvelo
