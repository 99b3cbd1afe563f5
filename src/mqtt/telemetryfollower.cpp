/*
 * Follows one controller through a BrokerConnection it owns. The follower subscribes to
 * <prefix>/temperature and <prefix>/status before start() connects. Incoming messages are parsed
 * into a temperatureReceived signal or into the controller's online state. The follower combines
 * the connection's status with that state to form its own status text.
 */
#include "mqtt/telemetryfollower.h"

namespace orvelo {

TelemetryFollower::TelemetryFollower(const BrokerOptions &options, const QString &prefix,
                                     QObject *parent)
    : QObject(parent), m_connection(new BrokerConnection(options, this)),
      m_prefix(prefix.toUtf8()) {
    // The subscriptions are registered in the constructor, ahead of start(), so they are in place
    // for the first connection.
    m_connection->addSubscription(m_prefix + "/temperature");
    m_connection->addSubscription(m_prefix + "/status");
    connect(m_connection, &BrokerConnection::messageReceived, this, &TelemetryFollower::onMessage);
    // A lost broker makes the last status word stale, so the online state goes back to unknown.
    connect(m_connection, &BrokerConnection::disconnected, this,
            [this] { setOnline(std::nullopt); });
    connect(m_connection, &BrokerConnection::failed, this, &TelemetryFollower::failed);
    // Each change in the connection is re-sent with the follower's fuller text, not the
    // connection's own.
    connect(m_connection, &BrokerConnection::statusChanged, this,
            [this] { emit statusChanged(statusText()); });
}

void TelemetryFollower::start() {
    m_connection->start();
}

QString TelemetryFollower::statusText() const {
    QString text = m_connection->statusText();
    // While disconnected, only the connection's own text is shown, with no controller part.
    if (!m_connection->isConnected())
        return text;
    const QString controller = !m_online   ? tr("%1: controlador sin noticias")
                               : *m_online ? tr("%1: controlador en línea")
                                           : tr("%1: controlador fuera de línea");
    text += QStringLiteral(", ") + controller.arg(prefix());
    // The dropped-message count appears only when it is non-zero.
    if (const quint64 dropped = m_connection->droppedMessages())
        text += tr(", %1 mensajes descartados por exceso").arg(dropped);
    return text;
}

void TelemetryFollower::onMessage(const QByteArray &topic, const QByteArray &payload) {
    if (topic == m_prefix + "/status") {
        // A status payload other than "online" or "offline" is ignored and leaves the current
        // state as it is.
        if (const auto online = parseOnline(payload))
            setOnline(*online);
    } else if (topic == m_prefix + "/temperature") {
        if (const auto message = parseTemperatureJson(payload))
            emit temperatureReceived(*message);
    }
}

void TelemetryFollower::setOnline(std::optional<bool> online) {
    // A repeated word, such as a second "online", emits nothing.
    if (online == m_online)
        return;
    m_online = online;
    emit controllerOnlineChanged();
    emit statusChanged(statusText());
}

} // namespace orvelo
