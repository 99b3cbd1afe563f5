#pragma once

#include <QtGlobal>
#include <functional>
#include <random>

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

// Uniform draws on [0, 1) from a fixed start state: every instance gives one sequence.
class DrawGenerator {
public:
    double next();

private:
    std::mt19937_64 m_engine; // default seed
};

// The source of draws. By default one generator for the whole process, so every program
// start gives the same samples and reloading the window does not restart them. Tests
// replace it.
using DrawSource = std::function<double()>;
double nextDraw();
void setDrawSource(DrawSource source); // an empty source restores the process generator

} // namespace orvelo
