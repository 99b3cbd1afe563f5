#pragma once

#include "records/band.h"
#include "records/cycledisplay.h"

#include <QtGlobal>
#include <functional>
#include <random>

namespace orvelo {

// Output code for the card: 1 too hot, 2 too cold, 0 within the band. The output band
// is offset two degrees upwards from the set points.
int outputCode(int temperature, const Band &band);

// The output code with hysteresis (°C, 0 = none): a code 1 holds until the sample is at or
// below the band's upper edge (maximum + 2) less the hysteresis, a code 2 until it is at or
// above the lower edge (minimum + 2) plus the hysteresis. A sample beyond either edge switches
// at once, as without hysteresis. previousCode is the code written last (0 after a cycle that
// wrote no code).
int outputCodeWithHysteresis(int temperature, const Band &band, int previousCode,
                             double hysteresis);

// Port B's byte for a code. With the heartbeat on, bit 7 is the opposite of the last byte's,
// so it toggles on every write while the program runs; a watchdog relay drops the outputs
// when it stops. Off, the byte is the code alone.
inline constexpr quint8 kHeartbeatBit = 0x80;
quint8 portBByte(int code, bool heartbeat, quint8 previousByte);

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
