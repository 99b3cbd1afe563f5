#pragma once

#include <QString>

namespace orvelo {

inline constexpr int kScrollMin = 0;
inline constexpr int kScrollMax = 100;

// Set point in degrees for a scroll position: 0 -> -100, 50 -> 0, 100 -> 100.
int setPointFromPosition(int position);

// Where a rejected maximum goes: two positions above the minimum, held inside the
// scroll range (the minimum is at most 99, so the result stays above it).
int maxPushBackTarget(int minPosition);

// Where a rejected minimum goes: two positions below the maximum's progress value,
// rounded half to even and held inside the range (the maximum is at least 1).
int minPushBackTarget(float maxProgressValue);

// Span between the set points as the two captions give them; equals max - min while
// the minimum stays below the maximum.
double spanOf(double maxValue, double minValue);

// Shortest decimal text of a double ("120", "20", "0.5"), independent of the locale.
QString shortestText(double value);

} // namespace orvelo
