#pragma once

#include <QtGlobal>
#include <functional>

namespace orvelo {

// Output code for the card: 1 too hot, 2 too cold, 0 within the band. The output band
// is offset two degrees upwards from the set points.
int outputCode(int temperature, int maxSetPoint, int minSetPoint);

enum class TempColour { Unchanged, Black, Red, Blue };

// What one cycle shows: the colour of the reading and which counter advances. The
// display band is the set points themselves; a reading equal to either limit keeps the
// previous colour and counts nowhere.
struct CycleDisplay {
    TempColour colour = TempColour::Unchanged;
    bool hot = false;
    bool cold = false;
};
CycleDisplay cycleDisplay(int temperature, int minSetPoint, int maxSetPoint);

// A sample in whole degrees from a uniform draw on [0, 1).
qint16 sampleFromDraw(double r);

// The source of draws on [0, 1). By default one generator per process with a fixed
// start state, so every program start gives the same samples. Tests replace it.
using DrawSource = std::function<double()>;
double nextDraw();
void setDrawSource(DrawSource source); // an empty source restores the process generator

} // namespace orvelo
