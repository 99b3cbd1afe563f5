#pragma once

#include "records/band.h"
#include "records/pidstate.h"

#include <QString>
#include <optional>

namespace orvelo {

// The control loop's state after a cycle, as a client of talvord sees it: the reading, the
// band, the output, the counters and each device's status line.
struct LoopStatus {
    std::optional<double> reading; // °C; empty: no good reading
    std::optional<int> sample;     // the whole degrees the cycle used
    Band band;
    int output = 0;
    qint64 hot = 0;
    qint64 cold = 0;
    std::optional<PidState> pid; // control/mode=pid; empty: the band law
    QString card, sensor, serial, log, broker;
};

} // namespace orvelo
