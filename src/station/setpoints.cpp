/*
 * Maps scroll positions to set points, picks where a rejected bound is pushed back to, and
 * measures and prints the span between two set points.
 */
#include "station/setpoints.h"

#include "station/rounding.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace orvelo {

int setPointFromPosition(int position) {
    return 2 * position - 100;
}

int maxPushBackTarget(int minPosition) {
    return std::clamp(minPosition + 2, kScrollMin, kScrollMax);
}

int minPushBackTarget(float maxProgressValue) {
    return std::clamp(static_cast<int>(roundHalfEven(maxProgressValue - 2.0f)), kScrollMin,
                      kScrollMax);
}

// Across zero the magnitudes add (min -70, max 50 gives 120); on one side of zero they subtract
// (min -70, max -20 gives 50).
double spanOf(double maxValue, double minValue) {
    if (minValue < 0 && maxValue > 0)
        return std::abs(minValue) + std::abs(maxValue);
    return std::abs(std::abs(maxValue) - std::abs(minValue));
}

QString shortestText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace orvelo
