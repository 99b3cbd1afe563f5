/*
 * Builds and parses the newline-ended JSON messages between the service and its clients.
 * parseRequest reads one object through readJsonObject, then checks the command and exactly which
 * fields it may carry. It builds a Request whose band Band::make has accepted, and returns any
 * refusal as text rather than failing. The builder functions each serialise one compact object
 * plus a line end. parseReply does the client's reading: it starts from an invalid reply and keeps
 * it unless every field has the right presence and type, marking it valid only at the very end.
 */
#include "servicelink/protocol.h"

#include "common/jsonobject.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace orvelo {

namespace {

// Compact JSON has no line breaks inside, so the appended '\n' is the only line end and each
// message occupies exactly one line.
QByteArray line(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

RequestParse refuse(const QString &why) {
    return {std::nullopt, why};
}

// A whole number under key no larger than limit either way, else nothing.
std::optional<qint64> wholeNumber(const QJsonObject &o, const char *key, double limit = 1e6) {
    // Only JSON numbers that are finite, integral and within ±limit pass: 20 and -1e6 do; 20.5,
    // 1e7 and the string "20" do not.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > limit)
        return std::nullopt;
    return qint64(d);
}

} // namespace

RequestParse parseRequest(const QByteArray &text) {
    const JsonObjectRead read = readJsonObject(text, kMaxRequestBytes);
    // Every fault returns, and only None falls through, so the object is dereferenced below only
    // after a clean read.
    switch (read.fault) {
    case JsonObjectRead::Fault::None:
        break;
    case JsonObjectRead::Fault::TooLong:
        return refuse(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes));
    case JsonObjectRead::Fault::NotJson:
        return refuse(QStringLiteral("no es JSON: %1").arg(read.detail));
    case JsonObjectRead::Fault::NotObject:
        return refuse(QStringLiteral("no es un objeto JSON"));
    case JsonObjectRead::Fault::RepeatedKey:
        // Echoed text is cut to 40 characters so a refusal stays short however long the offending
        // key is.
        return refuse(QStringLiteral("campo repetido «%1»").arg(read.detail.left(40)));
    }
    const QJsonObject &object = *read.object;
    const QJsonValue cmd = object.value(QLatin1String("cmd"));
    if (!cmd.isString())
        return refuse(QStringLiteral("falta \"cmd\" (texto)"));
    QSet<QString> fields;
    Request request;
    // status and watch take no field but cmd; kind stays Status unless the command is watch.
    if (cmd.toString() == QLatin1String("status") || cmd.toString() == QLatin1String("watch")) {
        fields = {QStringLiteral("cmd")};
        if (cmd.toString() == QLatin1String("watch"))
            request.kind = Request::Kind::Watch;
    } else if (cmd.toString() == QLatin1String("set-points")) {
        fields = {QStringLiteral("cmd"), QStringLiteral("min"), QStringLiteral("max")};
        request.kind = Request::Kind::SetPoints;
        // Only the types are checked here; whether min and max make a band, including non-whole
        // numbers, is left to Band::make below.
        for (const char *name : {"min", "max"})
            if (!object.value(QLatin1String(name)).isDouble())
                return refuse(QStringLiteral("falta \"%1\" (número)").arg(QLatin1String(name)));
    } else {
        return refuse(QStringLiteral("orden desconocida «%1»").arg(cmd.toString().left(40)));
    }
    // Any key outside the command's set refuses the request, e.g. {"cmd":"status","x":1}; this
    // runs before the band check, so an unknown field is reported first.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!fields.contains(it.key()))
            return refuse(QStringLiteral("campo desconocido «%1»").arg(it.key().left(40)));
    if (request.kind == Request::Kind::SetPoints) {
        QString why;
        const std::optional<Band> band =
            Band::make(object.value(QLatin1String("min")).toDouble(),
                       object.value(QLatin1String("max")).toDouble(), &why);
        if (!band)
            return refuse(why);
        request.band = *band;
    }
    return {request, {}};
}

QByteArray statusRequest() {
    return line({{"cmd", "status"}});
}

QByteArray watchRequest() {
    return line({{"cmd", "watch"}});
}

QByteArray setPointsRequest(double min, double max) {
    return line({{"cmd", "set-points"}, {"min", min}, {"max", max}});
}

// Absent optional values are written as JSON null rather than left out, because parseReply rejects
// a status whose reading or sample key is missing.
QByteArray statusReply(const ServiceStatus &s) {
    QJsonObject o{{"ok", true},         {"min", s.band.min},  {"max", s.band.max},
                  {"output", s.output}, {"hot", s.hot},       {"cold", s.cold},
                  {"card", s.card},     {"sensor", s.sensor}, {"serial", s.serial},
                  {"log", s.log},       {"broker", s.broker}};
    o.insert(QStringLiteral("reading"), s.reading ? QJsonValue(*s.reading) : QJsonValue());
    o.insert(QStringLiteral("sample"), s.sample ? QJsonValue(*s.sample) : QJsonValue());
    // The band law's status stays as it always was.
    if (s.pid) {
        o.insert(QStringLiteral("mode"), QStringLiteral("pid"));
        o.insert(QStringLiteral("target"), s.pid->target);
        o.insert(QStringLiteral("share"), s.pid->share);
    }
    return line(o);
}

QByteArray bandReply(Band band) {
    return line({{"ok", true}, {"min", band.min}, {"max", band.max}});
}

QByteArray errorReply(const QString &error) {
    return line({{"ok", false}, {"error", error}});
}

// Every early return below keeps this invalid reply and its generic error; only the last lines
// mark it valid and ok.
Reply parseReply(const QByteArray &text) {
    Reply reply;
    reply.error =
        QCoreApplication::translate("orvelo::Protocol", "respuesta no válida del servicio");
    const JsonObjectRead read = readJsonObject(text, kMaxReplyBytes);
    if (!read.object)
        return reply;
    const QJsonObject &o = *read.object;
    const QJsonValue ok = o.value(QLatin1String("ok"));
    if (!ok.isBool())
        return reply;
    // A refusal counts as valid but not ok, and its own reason replaces the generic error.
    if (!ok.toBool()) {
        // A refusal says why; without a reason it is not one of talvord's answers.
        const QJsonValue error = o.value(QLatin1String("error"));
        if (!error.isString())
            return reply;
        reply.valid = true;
        reply.error = error.toString();
        return reply;
    }
    // Every answer taken carries the band in force: one without it is not read as 0 / 0.
    const std::optional<qint64> min = wholeNumber(o, "min");
    const std::optional<qint64> max = wholeNumber(o, "max");
    if (!min || !max)
        return reply;
    // The presence of output is what separates a status from a set-points answer.
    if (!o.contains(QLatin1String("output"))) {
        reply.band = Band{int(*min), int(*max)};
    } else {
        ServiceStatus s;
        // Seconds counted since the start: exact in a double up to 2^53.
        constexpr double kCountLimit = 9e15;
        const std::optional<qint64> output = wholeNumber(o, "output");
        const std::optional<qint64> hot = wholeNumber(o, "hot", kCountLimit);
        const std::optional<qint64> cold = wholeNumber(o, "cold", kCountLimit);
        const QJsonValue reading = o.value(QLatin1String("reading"));
        const QJsonValue sample = o.value(QLatin1String("sample"));
        // reading and sample may be null but must be present: a missing key reads as undefined,
        // which is neither a double nor null, and rejects the reply.
        if (!output || !hot || !cold || !(reading.isDouble() || reading.isNull()) ||
            !(sample.isNull() || wholeNumber(o, "sample")))
            return reply;
        if (reading.isDouble())
            s.reading = reading.toDouble();
        if (sample.isDouble())
            s.sample = int(*wholeNumber(o, "sample"));
        s.band = {int(*min), int(*max)};
        s.output = int(*output);
        s.hot = *hot;
        s.cold = *cold;
        // Each of the five device texts must be a string; one missing or of another type rejects
        // the whole status.
        for (auto [key, field] : {std::pair{"card", &s.card},
                                  {"sensor", &s.sensor},
                                  {"serial", &s.serial},
                                  {"log", &s.log},
                                  {"broker", &s.broker}}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isString())
                return reply;
            *field = v.toString();
        }
        if (o.contains(QLatin1String("mode"))) {
            const QJsonValue target = o.value(QLatin1String("target"));
            const QJsonValue share = o.value(QLatin1String("share"));
            // A mode other than "pid", or a target or share that is not a number, rejects the
            // reply.
            if (o.value(QLatin1String("mode")) != QLatin1String("pid") || !target.isDouble() ||
                !share.isDouble())
                return reply;
            s.pid = PidState{target.toDouble(), share.toDouble()};
        }
        reply.status = s;
    }
    reply.valid = true;
    reply.ok = true;
    reply.error.clear();
    return reply;
}

} // namespace orvelo
