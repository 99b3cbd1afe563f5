/*
 * Publishes one controller's telemetry through a BrokerConnection and, when asked, takes set-point
 * requests from it. The constructor registers the "offline" last will and ties each connection to
 * republish, which resends "online", the cached temperature and state payloads and the discovery
 * configs. publishCycle refreshes those caches and m_lastRecord, sending state only when its bytes
 * change and an alarm only when the good flag flips. setDiscovery and acceptSetPoints each add a
 * subscription plus a handler on the shared messageReceived signal, so every handler filters by
 * topic. setPointsRequested answers each request and first rewrites the retained state from
 * m_lastRecord when a band is taken.
 */
#include "mqtt/telemetrypublisher.h"

#include "mqtt/discovery.h"
#include "mqtt/telemetryjson.h"

namespace orvelo {

TelemetryPublisher::TelemetryPublisher(const BrokerOptions &options, const QString &prefix,
                                       QObject *parent)
    : QObject(parent), m_connection(new BrokerConnection(options, this)),
      m_prefix(prefix.toUtf8()) {
    // The broker publishes this payload on the status topic if the link drops without a clean
    // disconnect, so subscribers learn the controller is gone.
    m_connection->setWill(topic("status"), "offline");
    // Nothing is queued while the broker is away, so each connection, the first included, resends
    // the retained topics.
    connect(m_connection, &BrokerConnection::connected, this, &TelemetryPublisher::republish);
    connect(m_connection, &BrokerConnection::failed, this, &TelemetryPublisher::failed);
    connect(m_connection, &BrokerConnection::statusChanged, this,
            [this] { emit statusChanged(statusText()); });
}

TelemetryPublisher::~TelemetryPublisher() {
    m_connection->publish(topic("status"), "offline", 1, true);
}

void TelemetryPublisher::setDiscovery(const QString &discoveryPrefix) {
    m_discoveryPrefix = discoveryPrefix;
    const QByteArray status = discoveryStatusTopic(discoveryPrefix);
    m_connection->addSubscription(status);
    // Home Assistant restarted: it may have forgotten the configs (no persistence in its broker).
    connect(m_connection, &BrokerConnection::messageReceived, this,
            [this, status](const QByteArray &topic, const QByteArray &payload, bool) {
                // This handler also sees set-point requests and any other subscribed message,
                // hence the topic check first.
                if (topic == status && payload == "online")
                    publishDiscovery();
            });
}

// Both callables are invoked without checks in setPointsRequested, which runs only through the
// subscription made here.
void TelemetryPublisher::acceptSetPoints(ApplyBand apply, BandNow bandNow) {
    m_applyBand = std::move(apply);
    m_bandNow = std::move(bandNow);
    const QByteArray request = topic("set_points/set");
    m_connection->addSubscription(request);
    connect(m_connection, &BrokerConnection::messageReceived, this,
            [this, request](const QByteArray &topic, const QByteArray &payload, bool retained) {
                if (topic == request)
                    setPointsRequested(payload, retained);
            });
}

void TelemetryPublisher::setPointsRequested(const QByteArray &payload, bool retained) {
    QString refusal;
    // The rate check comes first, so retained and malformed requests also use up the second's
    // allowance; every request, whatever its fate, gets exactly one answer below.
    if (!m_requestRate.admit()) {
        refusal = BandRequestRate::refusal();
    } else if (retained) {
        // Passed on at subscribing: taken, it would come back at every reconnection over
        // whatever has been set since. (Published while connected, it comes as a live one.)
        // Like every refusal here it goes into the broker's payload: in these words whatever
        // the language.
        refusal = QStringLiteral("petición retenida en el broker: no se aplica de nuevo al "
                                 "reconectar");
    } else if (const auto request = parseSetPointsJson(payload, &refusal)) {
        // An empty string from apply means taken; when parsing fails, parseSetPointsJson has
        // already filled refusal.
        refusal = m_applyBand(*request);
    }
    // Asked after applying, so the answer carries the band now in force, or none when no control
    // loop runs.
    const std::optional<Band> band = m_bandNow();
    // The retained state shows the band before the answer says it was taken.
    if (refusal.isEmpty() && band && m_lastRecord) {
        m_lastRecord->band = *band;
        if (m_lastRecord->pid)
            m_lastRecord->pid->target = band->middle();
        if (QByteArray state = stateJson(*m_lastRecord); state != m_state) {
            m_state = std::move(state);
            m_connection->publish(topic("state"), m_state, 0, true);
        }
    }
    // Not retained: an answer belongs to one request and should not greet later subscribers.
    m_connection->publish(topic("set_points/result"), setPointsResultJson(refusal, band), 1, false);
}

void TelemetryPublisher::start() {
    m_connection->start();
}

QString TelemetryPublisher::statusText() const {
    QString text = m_connection->statusText();
    if (m_connection->isConnected())
        text += tr(", publica en %1").arg(prefix());
    return text;
}

void TelemetryPublisher::publishCycle(const CycleRecord &record) {
    m_lastRecord = record;
    m_temperature = temperatureJson(record);
    m_connection->publish(topic("temperature"), m_temperature, 0, true);

    if (QByteArray state = stateJson(record); state != m_state) {
        m_state = std::move(state);
        m_connection->publish(topic("state"), m_state, 0, true);
    }

    // A run that starts in the fault state raises the alarm too.
    const bool good = record.good();
    // value_or(true) counts the time before the first cycle as good: readings good, bad, bad, good
    // send active at the second and inactive at the fourth, and a good first cycle sends nothing.
    if (m_lastGood.value_or(true) != good)
        m_connection->publish(topic("alarm"), alarmJson(record.timeUtc, !good), 1, false);
    m_lastGood = good;
}

void TelemetryPublisher::republish() {
    m_connection->publish(topic("status"), "online", 1, true);
    // Empty until the first cycle, so a connection before any reading sends only status and
    // discovery.
    if (!m_temperature.isEmpty())
        m_connection->publish(topic("temperature"), m_temperature, 0, true);
    if (!m_state.isEmpty())
        m_connection->publish(topic("state"), m_state, 0, true);
    publishDiscovery();
}

void TelemetryPublisher::publishDiscovery() {
    // Empty means setDiscovery was never called.
    if (m_discoveryPrefix.isEmpty())
        return;
    for (const DiscoveryMessage &config : discoveryConfigs(m_discoveryPrefix, prefix()))
        m_connection->publish(config.topic, config.payload, 1, true);
}

} // namespace orvelo
