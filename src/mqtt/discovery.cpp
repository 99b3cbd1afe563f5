/*
 * Builds the retained discovery configs that present one controller's topics as a device with
 * three entities. A node id is derived from the topic prefix byte by byte. The same device object
 * and the availability fields are added to every entity by one lambda. Each config goes to
 * <discovery prefix>/<component>/<node>/<object>/config with a compact JSON payload. The fields
 * that are not shared (device class, unit, value template) come from the call for each entity.
 */
#include "mqtt/discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvelo {

QByteArray discoveryNodeId(const QString &topicPrefix) {
    QByteArray id = "orvelo_";
    // Works on UTF-8 bytes, so a non-ASCII letter becomes one escape per byte. The quint8 cast
    // keeps a byte above 127 from turning negative when char is signed.
    for (const char c : topicPrefix.toUtf8()) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        // '_' is not plain, so it is escaped too. For example, "a/b" gives "a_2Fb" and "a_2Fb"
        // gives "a_5F2Fb", so two different prefixes never yield the same id.
        if (plain)
            id += c;
        else
            id += '_' + QByteArray::number(quint8(c), 16).rightJustified(2, '0').toUpper();
    }
    return id;
}

QList<DiscoveryMessage> discoveryConfigs(const QString &discoveryPrefix,
                                         const QString &topicPrefix) {
    const QByteArray node = discoveryNodeId(topicPrefix);
    const QString nodeText = QString::fromLatin1(node);
    // The last level names the device. For example, "planta/sala1" gives "sala1", and a prefix
    // without '/' is used whole.
    const QString last = topicPrefix.section(u'/', -1);
    const QJsonObject device{
        {QStringLiteral("identifiers"), QJsonArray{nodeText}},
        {QStringLiteral("name"), QStringLiteral("Orvelo ") + last},
        {QStringLiteral("manufacturer"), QStringLiteral("Orvelo")},
        {QStringLiteral("model"), QStringLiteral("talvor")},
        {QStringLiteral("sw_version"), QStringLiteral(ORVELO_VERSION)},
    };
    // fields is taken by value, so each entity starts from its own object. The shared keys
    // inserted below replace any of the same name given by the caller.
    const auto entity = [&](const char *component, const char *object, const QString &name,
                            const char *stateTopic, QJsonObject fields) {
        fields.insert(QStringLiteral("name"), name);
        // The unique id is the node plus the object, for example node_temperature. It is distinct
        // across controllers because the node is distinct for each prefix.
        fields.insert(QStringLiteral("unique_id"), nodeText + u'_' + QLatin1String(object));
        fields.insert(QStringLiteral("state_topic"),
                      topicPrefix + u'/' + QLatin1String(stateTopic));
        // The availability payloads are the same "online"/"offline" words that parseOnline reads
        // from the controller's status topic.
        fields.insert(QStringLiteral("availability_topic"),
                      topicPrefix + QStringLiteral("/status"));
        fields.insert(QStringLiteral("payload_available"), QStringLiteral("online"));
        fields.insert(QStringLiteral("payload_not_available"), QStringLiteral("offline"));
        fields.insert(QStringLiteral("device"), device);
        // With discovery prefix "disc", the temperature config goes to
        // disc/sensor/<node>/temperature/config.
        return DiscoveryMessage{discoveryPrefix.toUtf8() + '/' + component + '/' + node + '/' +
                                    object + "/config",
                                QJsonDocument(fields).toJson(QJsonDocument::Compact)};
    };
    // The sensor-fault entity reads the same temperature topic and derives ON/OFF from its quality
    // field. The output entity reads the output field of the state topic.
    return {
        entity("sensor", "temperature", QStringLiteral("Temperatura"), "temperature",
               {{QStringLiteral("device_class"), QStringLiteral("temperature")},
                {QStringLiteral("state_class"), QStringLiteral("measurement")},
                {QStringLiteral("unit_of_measurement"), QStringLiteral("°C")},
                // A cycle without a good reading carries no value: unknown, not a number.
                {QStringLiteral("value_template"),
                 QStringLiteral("{{ value_json.value if value_json.quality == 'good' else None "
                                "}}")}}),
        entity("binary_sensor", "sensor_fault", QStringLiteral("Falla del sensor"), "temperature",
               {{QStringLiteral("device_class"), QStringLiteral("problem")},
                {QStringLiteral("value_template"),
                 QStringLiteral("{{ 'ON' if value_json.quality == 'fault' else 'OFF' }}")},
                {QStringLiteral("payload_on"), QStringLiteral("ON")},
                {QStringLiteral("payload_off"), QStringLiteral("OFF")}}),
        entity("sensor", "output", QStringLiteral("Salida"), "state",
               {{QStringLiteral("value_template"), QStringLiteral("{{ value_json.output }}")}}),
    };
}

} // namespace orvelo
