/*
 * Holds the pure rules of one control cycle (the band and hysteresis output codes, and port B's
 * byte with its heartbeat bit) and the source of draws for the simulated sample. That source is a
 * replaceable function that falls back to one process-wide generator.
 */
#include "station/controlcycle.h"

#include "common/rounding.h"

namespace orvelo {

int outputCode(int temperature, const Band &band) {
    // With a band of 20 to 25, a sample of 28 gives 1, 21 gives 2, and 22 to 27 give 0.
    if (temperature > band.max + 2)
        return 1;
    if (temperature < band.min + 2)
        return 2;
    return 0;
}

int outputCodeWithHysteresis(int temperature, const Band &band, int previousCode,
                             double hysteresis) {
    const int code = outputCode(temperature, band);
    if (code != 0)
        return code;
    // Band maximum 25, hysteresis 1.5, previous code 1: a sample of 26 keeps code 1 since 26 >
    // 25.5, while 25 gives 0.
    if (previousCode == 1 && temperature > band.max + 2 - hysteresis)
        return 1;
    if (previousCode == 2 && temperature < band.min + 2 + hysteresis)
        return 2;
    return 0;
}

quint8 portBByte(int code, bool heartbeat, quint8 previousByte) {
    // The bit is set only when the previous byte lacked it, so successive bytes alternate between
    // having 0x80 and not.
    const quint8 bit = heartbeat && !(previousByte & kHeartbeatBit) ? kHeartbeatBit : 0;
    return static_cast<quint8>(code) | bit;
}

qint16 sampleFromDraw(double r) {
    return static_cast<qint16>(roundHalfEven(r * 100.0));
}

double DrawGenerator::next() {
    // 53 random bits -> uniform on [0, 1), the same on every standard library.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

namespace {

double processDraw() {
    static DrawGenerator generator;
    return generator.next();
}

DrawSource &drawSource() {
    static DrawSource source;
    return source;
}

} // namespace

double nextDraw() {
    const DrawSource &source = drawSource();
    return source ? source() : processDraw();
}

void setDrawSource(DrawSource source) {
    drawSource() = std::move(source);
}

} // namespace orvelo
