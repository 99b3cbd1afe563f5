#pragma once

#include "records/band.h"

#include "records/cyclerecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <optional>

namespace orvelo {

// The broker messages' JSON. Written by hand so that the keys keep their order and numbers
// always carry a dot; read with a size cap and strict checks, since anything may come from a
// broker.

// {"time":"2026-12-13T04:05:06Z","value":27,"unit":"°C","quality":"good"}; a cycle without a
// good reading has quality "fault" and no value.
QByteArray temperatureJson(const CycleRecord &record);
// {"min_c":20,"max_c":30,"output":0,"seconds_above":12,"seconds_below":3}, in PID mode with
// ,"mode":"pid","target_c":25,"share_pct":30 before the end
QByteArray stateJson(const CycleRecord &record);
// {"time":"...","alarm":"sensor_fault","active":true}: the fault state began (true) or ended.
QByteArray alarmJson(const QDateTime &timeUtc, bool active);

// The largest payload a reader looks at; anything longer is dropped unread.
inline constexpr qsizetype kMaxPayload = 1024;

struct TemperatureMessage {
    QDateTime timeUtc;           // invalid when the message has none
    std::optional<double> value; // only with quality "good"
    bool good = false;

    friend bool operator==(const TemperatureMessage &, const TemperatureMessage &) = default;
};
// Nothing for a payload that is not such a message (not JSON, no or unknown quality, a good
// one without a finite value, another unit, too long).
std::optional<TemperatureMessage> parseTemperatureJson(QByteArrayView payload);

// The state topic as the plant view reads it: the band and the output code.
struct StateMessage {
    int minC = 0;
    int maxC = 0;
    int output = 0; // 0 within the band, 1 too hot, 2 too cold

    friend bool operator==(const StateMessage &, const StateMessage &) = default;
};
// Nothing unless the set points are whole numbers and the output is 0, 1 or 2 (at most 1 kB).
std::optional<StateMessage> parseStateJson(QByteArrayView payload);

// The status topic: "online" or "offline", nothing else.
std::optional<bool> parseOnline(QByteArrayView payload);

// A band asked for on <prefix>/set_points/set: {"min_c":-10,"max_c":30}, a JSON object of at
// most kMaxPayload bytes with both numbers and nothing else, that is a band. Anything else is
// nothing, with `refusal` saying what is wrong in the operator's words.
std::optional<Band> parseSetPointsJson(QByteArrayView payload, QString *refusal);

// The answer on <prefix>/set_points/result: {"result":"accepted","min_c":-10,"max_c":30} or
// {"result":"refused","reason":"...","min_c":-70,"max_c":50}; the band is left out when there
// is none (no control loop running).
QByteArray setPointsResultJson(const QString &refusal, std::optional<Band> band);

} // namespace orvelo
