#pragma once

#include "records/cyclerecord.h"

#include <QDateTime>
#include <optional>

// A cycle at an ISO 8601 time with set points 20 and 30; without a reading it is a cycle in
// the sensor-fault state.
inline orvelo::CycleRecord cycleAt(const QString &isoTime, std::optional<double> reading = 25.0,
                                   int output = 0, qint64 hot = 0) {
    orvelo::CycleRecord r;
    r.timeUtc = QDateTime::fromString(isoTime, Qt::ISODate);
    r.reading = reading;
    if (reading)
        r.sample = static_cast<qint16>(*reading);
    r.band = {20, 30};
    r.output = output;
    r.hot = hot;
    return r;
}
