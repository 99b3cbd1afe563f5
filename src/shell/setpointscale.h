#pragma once

namespace orvelo {

// The set-point bars' scale: position p is 2p - 100 °C (0 -> -100, 50 -> 0, 100 -> 100), one
// position a step of the band. Positions exist only here, at the bars.
inline constexpr int kScrollMin = 0;
inline constexpr int kScrollMax = 100;

constexpr int setPointFromPosition(int position) {
    return 2 * position - 100;
}

constexpr int positionFromSetPoint(int celsius) {
    return (celsius + 100) / 2;
}

} // namespace orvelo
