/*
 * Writes and reads the JSON payloads on a controller's topics: temperature, state, alarm, set
 * points and the answer to set points. The writers build the bytes by hand in a fixed key order.
 * The readers go through readJsonObject with the kMaxPayload limit and the repeated-key check,
 * then check field by field. Any unexpected field value yields nullopt. Only the set-point reader
 * says why it refused, through refusal. setPointsResultJson turns that refusal, or acceptance,
 * into the reply.
 */
#include "mqtt/telemetryjson.h"

#include "common/decimaltext.h"
#include "common/jsonobject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace orvelo {

namespace {

QByteArray timeText(const QDateTime &time) {
    // A UTC time in Qt's ISO form ends in Z, which is the short form that isoTime reads without
    // Qt's general parser.
    return time.toUTC().toString(Qt::ISODate).toLatin1();
}

// A JSON object of at most kMaxPayload bytes with each key once, else nothing.
std::optional<QJsonObject> jsonObject(QByteArrayView payload) {
    // The fault kind is dropped here. Callers see only whether an object came back.
    return readJsonObject(payload, kMaxPayload).object;
}

// Qt's ISO 8601 reading, with the form the controllers send (2026-12-13T04:05:06Z, or with
// .123 before the Z) read here: Qt's general reading was a sixth of the plant view's work per
// message. Any other form is Qt's to read.
QDateTime isoTime(const QString &text) {
    const qsizetype size = text.size();
    // Any non-digit makes the result -1, so the range checks below need only >= 0 to reject it.
    const auto number = [&](qsizetype at, qsizetype digits) {
        int n = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return -1;
            n = n * 10 + (text[i].unicode() - u'0');
        }
        return n;
    };
    // Length 20 is the form without a fraction and 24 the form with ".mmm". The separators are
    // checked at fixed positions before any digit is read.
    if ((size == 20 || (size == 24 && text[19] == u'.')) && text[4] == u'-' && text[7] == u'-' &&
        text[10] == u'T' && text[13] == u':' && text[16] == u':' && text[size - 1] == u'Z') {
        const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        // Exactly three fraction digits are read as milliseconds. The 20-character form has none.
        const int ms = size == 24 ? number(20, 3) : 0;
        // 24:00:00 and a leap second are Qt's too.
        if (year >= 0 && month >= 0 && day >= 0 && ms >= 0 && hour >= 0 && hour < 24 &&
            minute >= 0 && minute < 60 && second >= 0 && second < 60)
            return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
    }
    // Every other form, and any field out of range, goes to Qt. Unreadable text gives an invalid
    // QDateTime.
    return QDateTime::fromString(text, Qt::ISODate);
}

// A JSON string, quotes and escapes included.
QByteArray jsonString(const QString &text) {
    // Serialising a one-element array lets Qt do the quoting and escaping. For example, a"b
    // becomes ["a\"b"], and mid strips the brackets to leave "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// In PID mode the law's part of the state: ,"mode":"pid","target_c":25,"share_pct":30.5 (the
// share to a tenth); nothing for the band law.
QByteArray pidJson(const CycleRecord &record) {
    if (!record.pid)
        return {};
    // The share is rounded to a tenth: 30.46 becomes qRound(304.6) = 305, then 30.5.
    return ",\"mode\":\"pid\",\"target_c\":" + QByteArray::number(record.pid->target) +
           ",\"share_pct\":" + QByteArray::number(qRound(record.pid->share * 10) / 10.0);
}

} // namespace

QByteArray temperatureJson(const CycleRecord &record) {
    // A good quality alone is not enough: a missing or non-finite reading is published as a fault
    // without a value.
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
    // The PID part, when present, sits just before the closing brace.
    return "{\"min_c\":" + QByteArray::number(record.band.min) +
           ",\"max_c\":" + QByteArray::number(record.band.max) +
           ",\"output\":" + QByteArray::number(record.output) +
           ",\"seconds_above\":" + QByteArray::number(record.hot) +
           ",\"seconds_below\":" + QByteArray::number(record.cold) + pidJson(record) + '}';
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
    // The quality must be exactly "good" or "fault"; a missing or different quality rejects the
    // whole message.
    if (quality == QLatin1String("good"))
        message.good = true;
    else if (quality != QLatin1String("fault"))
        return std::nullopt;
    // The unit may be left out, but when present it must be exactly °C.
    if (const QJsonValue unit = o.value(QLatin1String("unit"));
        !unit.isUndefined() && unit.toString() != QStringLiteral("°C"))
        return std::nullopt;
    if (message.good) {
        const QJsonValue value = o.value(QLatin1String("value"));
        // A good message must carry a finite number, so a value given as text, such as "21.5", is
        // rejected.
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return std::nullopt;
        message.value = value.toDouble();
    }
    // A missing or unreadable time leaves timeUtc at its default, and the message is still
    // returned.
    const QDateTime time = isoTime(o.value(QLatin1String("time")).toString());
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
        // For example, 2.5 is not whole and 2e6 is over the bound, so both are rejected. The bound
        // keeps the int conversion in range.
        if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 1e6)
            return std::nullopt;
        return int(d);
    };
    const auto minC = whole("min_c");
    const auto maxC = whole("max_c");
    const auto output = whole("output");
    // All three fields are required, and output only takes 0, 1 or 2.
    if (!minC || !maxC || !output || *output < 0 || *output > 2)
        return std::nullopt;
    return StateMessage{*minC, *maxC, *output};
}

std::optional<bool> parseOnline(QByteArrayView payload) {
    // The match is exact and case-sensitive, so "Online" or "online\n" gives nullopt.
    if (payload == "online")
        return true;
    if (payload == "offline")
        return false;
    return std::nullopt;
}

std::optional<Band> parseSetPointsJson(QByteArrayView payload, QString *refusal) {
    const JsonObjectRead read = readJsonObject(payload, kMaxPayload);
    // Each read fault gets its own refusal text, except that NotJson and NotObject share one.
    switch (read.fault) {
    case JsonObjectRead::Fault::None:
        break;
    case JsonObjectRead::Fault::TooLong:
        *refusal = QStringLiteral("el mensaje pasa de %1 bytes").arg(kMaxPayload);
        return std::nullopt;
    case JsonObjectRead::Fault::NotJson:
    case JsonObjectRead::Fault::NotObject:
        *refusal = QStringLiteral("el mensaje no es un objeto JSON");
        return std::nullopt;
    case JsonObjectRead::Fault::RepeatedKey:
        *refusal = QStringLiteral("campo repetido «%1»").arg(read.detail.left(40));
        return std::nullopt;
    }
    const std::optional<QJsonObject> &object = read.object;
    // Any key other than these two refuses the message. For example,
    // {"min_c":20,"max_c":25,"mx_c":1} is refused, naming mx_c.
    const QLatin1String minKey("min_c"), maxKey("max_c");
    // A misspelt key would otherwise go unnoticed as a missing one.
    for (const QString &key : object->keys())
        if (key != minKey && key != maxKey) {
            *refusal = QStringLiteral("campo desconocido «%1»: solo min_c y max_c").arg(key);
            return std::nullopt;
        }
    // Sets refusal for a missing or non-numeric key. min_c is checked first, so when both keys are
    // missing only min_c is named.
    const auto number = [&](QLatin1String key) -> std::optional<double> {
        const QJsonValue v = object->value(key);
        if (v.isUndefined())
            *refusal = QStringLiteral("falta %1").arg(key);
        else if (!v.isDouble())
            *refusal = QStringLiteral("%1 no es un número").arg(key);
        else
            return v.toDouble();
        return std::nullopt;
    };
    const auto minC = number(minKey);
    if (!minC)
        return std::nullopt;
    const auto maxC = number(maxKey);
    if (!maxC)
        return std::nullopt;
    // The range checks on the two numbers are left to Band::make, which receives the same refusal
    // pointer.
    return Band::make(*minC, *maxC, refusal);
}

QByteArray setPointsResultJson(const QString &refusal, std::optional<Band> band) {
    // An empty refusal means accepted. A refusal's text is escaped by jsonString.
    QByteArray json = refusal.isEmpty()
                          ? "{\"result\":\"accepted\""
                          : "{\"result\":\"refused\",\"reason\":" + jsonString(refusal);
    // The band is appended whether the result is accepted or refused, whenever the caller passes
    // one.
    if (band)
        json += ",\"min_c\":" + QByteArray::number(band->min) +
                ",\"max_c\":" + QByteArray::number(band->max);
    return json + '}';
}

} // namespace orvelo
