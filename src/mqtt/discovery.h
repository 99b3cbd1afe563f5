#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvelo {

// Home Assistant's MQTT discovery: retained configs under a discovery prefix that describe a
// controller's topics as a device with three entities (the temperature, the sensor fault, the
// output code), available while its status topic says "online".

// The id of the controller's device and the start of its entities' unique ids, made from its
// topic prefix: letters, digits, '-' and '_' only, and different for different prefixes (any
// other byte, '_' included, is written as '_' and two hex digits).
QByteArray discoveryNodeId(const QString &topicPrefix);

struct DiscoveryMessage {
    QByteArray topic;
    QByteArray payload;
};
// The three configs, each to be published retained.
QList<DiscoveryMessage> discoveryConfigs(const QString &discoveryPrefix,
                                         const QString &topicPrefix);

// Home Assistant says "online" here when it starts: the moment to publish the configs again.
inline QByteArray discoveryStatusTopic(const QString &discoveryPrefix) {
    return discoveryPrefix.toUtf8() + "/status";
}

} // namespace orvelo
