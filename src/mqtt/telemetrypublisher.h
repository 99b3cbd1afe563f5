#pragma once

#include "common/requestrate.h"
#include "mqtt/brokerconnection.h"
#include "records/cyclerecord.h"

#include "mqtt/telemetryjson.h"

#include <QObject>
#include <functional>
#include <optional>

namespace orvelo {

// The controller's topics under a prefix:
//   status       retained "online"; the broker's last will sets "offline"
//   temperature  retained JSON, every cycle
//   state        retained JSON with set points, output and counters, when it changes
//   alarm        QoS 1 events when the sensor-fault state begins and ends
// With discovery, also Home Assistant's retained configs for those topics (discovery.h), at
// each connection and whenever Home Assistant announces itself "online".
// Taking set points, it follows set_points/set and answers each request on set_points/result
// (QoS 1, not retained); a band taken shows at once in the retained state.
// While the broker is away nothing is sent or kept; on return the retained topics are sent
// again with the latest values.
class TelemetryPublisher : public QObject {
    Q_OBJECT
public:
    TelemetryPublisher(const BrokerOptions &options, const QString &prefix,
                       QObject *parent = nullptr);
    // Says "offline" itself when it goes while connected.
    ~TelemetryPublisher() override;

    // Before start(): publish Home Assistant's discovery configs under `discoveryPrefix`.
    void setDiscovery(const QString &discoveryPrefix);

    // Takes a band asked for, or says why not (empty: taken).
    using ApplyBand = std::function<QString(Band band)>;
    // The band in force; none when no control loop runs.
    using BandNow = std::function<std::optional<Band>()>;
    // Before start(): follow set_points/set and hand each well-formed request to `apply`,
    // at most kMaxBandRequestsPerSecond of them in each second (more are refused).
    void acceptSetPoints(ApplyBand apply, BandNow bandNow);
    static constexpr int kMaxBandRequestsPerSecond = BandRequestRate::kPerSecond;

    void start();
    void publishCycle(const CycleRecord &record);

    BrokerConnection *connection() const { return m_connection; }
    QString prefix() const { return QString::fromUtf8(m_prefix); }
    QString statusText() const;

signals:
    void statusChanged(const QString &text);
    void failed(const QString &message);

private:
    void republish();
    void setPointsRequested(const QByteArray &payload, bool retained);
    void publishDiscovery();
    QByteArray topic(const char *name) const { return m_prefix + '/' + name; }

    BrokerConnection *m_connection;
    QByteArray m_prefix;
    QByteArray m_temperature;
    QByteArray m_state;
    std::optional<CycleRecord> m_lastRecord; // for the state after a band taken between cycles
    std::optional<bool> m_lastGood;
    QString m_discoveryPrefix; // empty: no discovery
    ApplyBand m_applyBand;     // empty: set points are not taken
    BandNow m_bandNow;
    BandRequestRate m_requestRate;
};

} // namespace orvelo
