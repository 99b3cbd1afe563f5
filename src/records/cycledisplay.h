#pragma once

namespace orvelo {

enum class TempColour { Unchanged, Black, Red, Blue };

// What one cycle shows: the colour of the reading and which counter advances. The
// display band is the set points themselves; a reading equal to either limit keeps the
// previous colour and counts nowhere. Also the plant view's colour of a controller's reading.
struct CycleDisplay {
    TempColour colour = TempColour::Unchanged;
    bool hot = false;
    bool cold = false;
};

inline CycleDisplay cycleDisplay(int temperature, int minSetPoint, int maxSetPoint) {
    CycleDisplay d;
    if (temperature > minSetPoint && temperature < maxSetPoint)
        d.colour = TempColour::Black;
    if (temperature > maxSetPoint) {
        d.colour = TempColour::Red;
        d.hot = true;
    }
    if (temperature < minSetPoint) {
        d.colour = TempColour::Blue;
        d.cold = true;
    }
    return d;
}

} // namespace orvelo
