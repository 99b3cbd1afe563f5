#include "servicelink/protocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace orvelo {

namespace {

QByteArray line(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

RequestParse refuse(const QString &why) {
    return {std::nullopt, why};
}

} // namespace

RequestParse parseRequest(const QByteArray &text) {
    if (text.size() > kMaxRequestBytes)
        return refuse(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("no es JSON: %1").arg(error.errorString()));
    if (!doc.isObject())
        return refuse(QStringLiteral("no es un objeto JSON"));
    const QJsonObject object = doc.object();
    const QJsonValue cmd = object.value(QLatin1String("cmd"));
    if (!cmd.isString())
        return refuse(QStringLiteral("falta \"cmd\" (texto)"));
    QSet<QString> fields;
    Request request;
    if (cmd.toString() == QLatin1String("status") || cmd.toString() == QLatin1String("watch")) {
        fields = {QStringLiteral("cmd")};
        if (cmd.toString() == QLatin1String("watch"))
            request.kind = Request::Kind::Watch;
    } else if (cmd.toString() == QLatin1String("set-points")) {
        fields = {QStringLiteral("cmd"), QStringLiteral("min"), QStringLiteral("max")};
        request.kind = Request::Kind::SetPoints;
        for (const char *name : {"min", "max"})
            if (!object.value(QLatin1String(name)).isDouble())
                return refuse(QStringLiteral("falta \"%1\" (número)").arg(QLatin1String(name)));
    } else {
        return refuse(QStringLiteral("orden desconocida «%1»").arg(cmd.toString().left(40)));
    }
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

QByteArray statusReply(const ServiceStatus &s) {
    QJsonObject o{{"ok", true},         {"min", s.band.min},  {"max", s.band.max},
                  {"output", s.output}, {"hot", s.hot},       {"cold", s.cold},
                  {"card", s.card},     {"sensor", s.sensor}, {"serial", s.serial},
                  {"log", s.log},       {"broker", s.broker}};
    o.insert(QStringLiteral("reading"), s.reading ? QJsonValue(*s.reading) : QJsonValue());
    o.insert(QStringLiteral("sample"), s.sample ? QJsonValue(*s.sample) : QJsonValue());
    return line(o);
}

QByteArray bandReply(Band band) {
    return line({{"ok", true}, {"min", band.min}, {"max", band.max}});
}

QByteArray errorReply(const QString &error) {
    return line({{"ok", false}, {"error", error}});
}

Reply parseReply(const QByteArray &text) {
    Reply reply;
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || !o.value(QLatin1String("ok")).isBool()) {
        reply.error = QStringLiteral("respuesta no válida del servicio");
        return reply;
    }
    reply.ok = o.value(QLatin1String("ok")).toBool();
    if (!reply.ok) {
        reply.error = o.value(QLatin1String("error")).toString();
        return reply;
    }
    const int min = o.value(QLatin1String("min")).toInt();
    const int max = o.value(QLatin1String("max")).toInt();
    if (!o.contains(QLatin1String("output"))) {
        reply.band = Band{min, max};
        return reply;
    }
    ServiceStatus s;
    const QJsonValue reading = o.value(QLatin1String("reading"));
    if (reading.isDouble())
        s.reading = reading.toDouble();
    const QJsonValue sample = o.value(QLatin1String("sample"));
    if (sample.isDouble())
        s.sample = sample.toInt();
    s.band = {min, max};
    s.output = o.value(QLatin1String("output")).toInt();
    s.hot = o.value(QLatin1String("hot")).toInteger();
    s.cold = o.value(QLatin1String("cold")).toInteger();
    s.card = o.value(QLatin1String("card")).toString();
    s.sensor = o.value(QLatin1String("sensor")).toString();
    s.serial = o.value(QLatin1String("serial")).toString();
    s.log = o.value(QLatin1String("log")).toString();
    s.broker = o.value(QLatin1String("broker")).toString();
    reply.status = s;
    return reply;
}

} // namespace orvelo
