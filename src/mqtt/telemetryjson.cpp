#include "telemetryjson.h"

#include "decimaltext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace orvelo {

namespace {

QByteArray timeText(const QDateTime &time) {
    return time.toUTC().toString(Qt::ISODate).toLatin1();
}

// A JSON object of at most kMaxPayload bytes, else nothing.
std::optional<QJsonObject> jsonObject(QByteArrayView payload) {
    if (payload.size() > kMaxPayload)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

QByteArray temperatureJson(const CycleRecord &record) {
    const bool good = record.good() && record.reading && std::isfinite(*record.reading);
    QByteArray json = "{\"time\":\"" + timeText(record.timeUtc) + '"';
    if (good)
        json += ",\"value\":" + decimalText(*record.reading);
    json += ",\"unit\":\"\xc2\xb0"
            "C\",\"quality\":\"";
    json += good ? "good" : "fault";
    json += "\"}";
    return json;
}

QByteArray stateJson(const CycleRecord &record) {
    return "{\"min_c\":" + QByteArray::number(record.minSetPoint) +
           ",\"max_c\":" + QByteArray::number(record.maxSetPoint) +
           ",\"output\":" + QByteArray::number(record.output) +
           ",\"seconds_above\":" + QByteArray::number(record.hot) +
           ",\"seconds_below\":" + QByteArray::number(record.cold) + '}';
}

QByteArray alarmJson(const QDateTime &timeUtc, bool active) {
    return "{\"time\":\"" + timeText(timeUtc) +
           "\",\"alarm\":\"sensor_fault\",\"active\":" + (active ? "true" : "false") + '}';
}

std::optional<TemperatureMessage> parseTemperatureJson(QByteArrayView payload) {
    const auto object = jsonObject(payload);
    if (!object)
        return std::nullopt;
    const QJsonObject &o = *object;

    TemperatureMessage message;
    const QString quality = o.value(QLatin1String("quality")).toString();
    if (quality == QLatin1String("good"))
        message.good = true;
    else if (quality != QLatin1String("fault"))
        return std::nullopt;
    if (const QJsonValue unit = o.value(QLatin1String("unit"));
        !unit.isUndefined() && unit.toString() != QStringLiteral("°C"))
        return std::nullopt;
    if (message.good) {
        const QJsonValue value = o.value(QLatin1String("value"));
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return std::nullopt;
        message.value = value.toDouble();
    }
    const QDateTime time =
        QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODate);
    if (time.isValid())
        message.timeUtc = time.toUTC();
    return message;
}

std::optional<StateMessage> parseStateJson(QByteArrayView payload) {
    const auto object = jsonObject(payload);
    if (!object)
        return std::nullopt;
    const QJsonObject &o = *object;
    // Whole numbers in int's range only: anything else is not a set point.
    const auto whole = [&o](const char *key) -> std::optional<int> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 1e6)
            return std::nullopt;
        return int(d);
    };
    const auto minC = whole("min_c");
    const auto maxC = whole("max_c");
    const auto output = whole("output");
    if (!minC || !maxC || !output || *output < 0 || *output > 2)
        return std::nullopt;
    return StateMessage{*minC, *maxC, *output};
}

std::optional<bool> parseOnline(QByteArrayView payload) {
    if (payload == "online")
        return true;
    if (payload == "offline")
        return false;
    return std::nullopt;
}

} // namespace orvelo
