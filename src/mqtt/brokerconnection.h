#pragma once

#include "common/failurereporter.h"
#include "common/workerthread.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace orvelo {

// Where and how to reach the broker. The shell fills it from the settings; the password comes
// from a file of its own and is never shown or logged.
struct BrokerOptions {
    QString host; // empty: no broker
    int port = 1883;
    QString clientId; // empty: the library makes one up
    QString username; // empty: anonymous
    QByteArray password;
    bool tls = false;
    QString caFile; // with TLS; empty: the system's certificate store
    int keepAliveSeconds = 10;
    int firstRetryMs = 1000; // each retry waits twice as long as the one before, up to maxRetryMs
    int maxRetryMs = 5000;
    // Received messages waiting for the GUI thread; beyond it the oldest are dropped.
    int maxQueuedMessages = 1024;
    // 0: each message is handed to the GUI thread as it comes. Else, while messages keep
    // coming, they are handed over together at most this often (a message after a quiet spell
    // still comes at once): a receiver that shows them a few times a second needs them no
    // sooner, and each hand-over wakes the GUI thread.
    int batchMs = 0;
};

// The largest MQTT packet the session accepts: it tells the broker at connecting (MQTT 5), so
// that the broker withholds larger messages instead of sending them whole.
inline constexpr int kMaxPacketBytes = 4096;

// The first line of a password file, without its line end. Returns why it cannot be used (the
// system's reason, or group or others may read it), else an empty string.
QString readPasswordFile(const QString &path, QByteArray *password);

// Whether a topic prefix can carry the topics: not empty, no empty level (a leading or
// trailing /, or //), no wildcard, no NUL.
bool validTopicPrefix(const QString &prefix);

// Where the programs load the broker client plugin from: beside their own folder.
QString brokerPluginPath();

// One session with an MQTT broker, through the broker client plugin (brokerclient.h), loaded
// at start(). Name look-up, connecting, TLS and the socket
// all run on a thread of its own, so the GUI thread never waits for the network; what happens
// there reaches this object as queued calls on the GUI thread. A lost or refused connection is
// tried again with a growing delay; the first failure of a run raises `failed`.
//
// publish() sends only while the session is up and keeps nothing while it is down, so a
// broker away for hours costs no memory. Received messages on the subscribed topics (wildcards
// allowed) reach messageReceived in the order they arrived, with their topic. They wait in a
// queue of at most maxQueuedMessages until the GUI thread takes them: under a flood the oldest
// are dropped and counted, so neither the queue nor the event queue can grow without bound.
class BrokerConnection : public QObject {
    Q_OBJECT
public:
    explicit BrokerConnection(const BrokerOptions &options, QObject *parent = nullptr);
    // Tests: the broker client plugin from another file.
    BrokerConnection(const BrokerOptions &options, QString pluginPath, QObject *parent = nullptr);
    ~BrokerConnection() override;

    // Before start(): the message the broker publishes (retained, QoS 1) when this session
    // ends without a goodbye.
    void setWill(const QByteArray &topic, const QByteArray &payload);
    // Before start(): topics subscribed at each connection.
    void addSubscription(const QByteArray &topic);
    void start();

    // Sends now when the session is up; false, and nothing kept, when it is not.
    bool publish(const QByteArray &topic, const QByteArray &payload, int qos, bool retain);

    bool isConnected() const { return m_connected; }
    // Messages dropped because the queue was full, since start().
    quint64 droppedMessages() const;
    QString hostLabel() const; // "host:port"
    QString statusText() const { return m_health.statusText(); }

signals:
    void connected();
    void disconnected();
    // One per message, in arrival order; `retained`: a retained message the broker passed on
    // at subscribing, not one published now. A payload of more than kMaxPayload bytes comes
    // cut to kMaxPayload + 1.
    void messageReceived(const QByteArray &topic, const QByteArray &payload, bool retained);
    void statusChanged(const QString &text);
    // The first failure of a run of failures, as a text for the operator.
    void failed(const QString &message);

private:
    struct Shared;
    void sessionUp();
    void sessionDown(const QString &reason, int retryMs);
    void connecting();
    void takeMessages();

    BrokerOptions m_options; // without the password
    QString m_pluginPath;
    QByteArray m_password; // until start() hands it to the library
    QList<QByteArray> m_subscriptions;
    QByteArray m_willTopic;
    QByteArray m_willPayload;
    WorkerThread<Shared> m_worker;
    bool m_started = false;
    bool m_connected = false;
    QTimer m_batchTimer; // the next hand-over, with batchMs
    FailureReporter m_health;
};

} // namespace orvelo
