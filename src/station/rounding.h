#pragma once

#include <cmath>

namespace orvelo {

// Round to the nearest integer, ties to even (12.5 -> 12, 99.5 -> 100). nearbyint
// follows the current rounding mode, which is round-to-nearest-even unless changed.
inline double roundHalfEven(double x) {
    return std::nearbyint(x);
}

} // namespace orvelo
