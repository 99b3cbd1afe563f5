#pragma once

#include "mqtt/brokerconnection.h"
#include "mqtt/telemetryjson.h"

#include <QObject>
#include <optional>

namespace orvelo {

// The monitor's side: follows one controller's `temperature` and `status` under its prefix,
// in the order the broker delivered them. Payloads that are not such messages are dropped.
class TelemetryFollower : public QObject {
    Q_OBJECT
public:
    TelemetryFollower(const BrokerOptions &options, const QString &prefix,
                      QObject *parent = nullptr);

    void start();

    BrokerConnection *connection() const { return m_connection; }
    QString prefix() const { return QString::fromUtf8(m_prefix); }
    // The controller's last word on its status topic; nothing before one arrived or while
    // the broker is away.
    std::optional<bool> controllerOnline() const { return m_online; }
    // The broker is up and the controller's last word is "online": only then is a value of
    // its current.
    bool controllerLive() const { return m_connection->isConnected() && m_online == true; }
    QString statusText() const;

signals:
    void temperatureReceived(const orvelo::TemperatureMessage &message);
    void controllerOnlineChanged();
    void statusChanged(const QString &text);
    void failed(const QString &message);

private:
    void onMessage(const QByteArray &topic, const QByteArray &payload);
    void setOnline(std::optional<bool> online);

    BrokerConnection *m_connection;
    QByteArray m_prefix;
    std::optional<bool> m_online;
};

} // namespace orvelo
