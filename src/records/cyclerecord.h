#pragma once

#include "records/band.h"
#include "records/pidstate.h"

#include <QDateTime>
#include <optional>

namespace orvelo {

// What one control cycle did, for the data log and the broker. A cycle without a good
// reading (the sensor-fault state) has no reading and no sample.
struct CycleRecord {
    QDateTime timeUtc;
    std::optional<double> reading; // °C as read from the source
    std::optional<qint16> sample;  // the whole degrees the cycle used
    Band band;
    int output = 0; // the code written to port B
    qint64 hot = 0;
    qint64 cold = 0;
    std::optional<PidState> pid; // control/mode=pid; empty: the band law

    bool good() const { return sample.has_value(); }
};

} // namespace orvelo
