#pragma once

#include <cmath>

namespace orvelo {

// Round to the nearest integer, ties to even (12.5 -> 12, 99.5 -> 100): the one rounding of
// readings to whole degrees, so that the controller, its telemetry and every view of it agree.
// nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed
// (nothing here changes it).
inline double roundHalfEven(double x) {
    return std::nearbyint(x);
}

} // namespace orvelo
