#pragma once

#include "records/band.h"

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

inline CycleDisplay cycleDisplay(int temperature, const Band &band) {
    CycleDisplay d;
    if (temperature > band.min && temperature < band.max)
        d.colour = TempColour::Black;
    if (temperature > band.max) {
        d.colour = TempColour::Red;
        d.hot = true;
    }
    if (temperature < band.min) {
        d.colour = TempColour::Blue;
        d.cold = true;
    }
    return d;
}

} // namespace orvelo
