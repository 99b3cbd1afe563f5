#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtPlugin>
#include <functional>

// The broker client is a Qt plugin (orvelo-mqtt.so) that links libmosquitto, loaded on the
// first use of a broker: libmosquitto, and OpenSSL with it, cost a program that has no broker
// set more than a megabyte of memory. This is its interface; change the version in its id with
// any change here.

namespace orvelo {

// What one session is, fixed at its creation.
struct BrokerSessionSetup {
    QByteArray host;
    int port = 1883;
    int keepAliveSeconds = 10;
    QByteArray clientId; // empty: the library makes one up
    QByteArray username; // empty: anonymous
    QByteArray password; // the library keeps its own copy
    bool tls = false;
    QString caFile;       // with TLS; empty: the system's certificate store
    QByteArray willTopic; // empty: no last will
    QByteArray willPayload;
    QList<QByteArray> subscriptions; // subscribed at each connection; wildcards allowed
    int maxPacketBytes = 0;          // told to the broker at connecting (MQTT 5)
};

// What a session tells its owner, on the network thread.
struct BrokerSessionEvents {
    // The broker took the connection; the subscriptions are asked for.
    std::function<void()> connected;
    // A message on a subscribed topic, as it came.
    std::function<void(const char *topic, const char *payload, int length, bool retained)> message;
};

// One libmosquitto client. connect(), loop() and flush() run on the session's network thread;
// publish() and disconnect() may come from any other (the library locks them).
class BrokerSession {
public:
    virtual ~BrokerSession() = default;
    // One attempt, blocking: TLS set up (a CA file that appears later is picked up), the name
    // looked up, the socket connected and the broker greeted. False: failure() says why.
    virtual bool connect() = 0;
    // Runs the session for at most timeoutMs. False once it has ended: failure() says why.
    virtual bool loop(int timeoutMs) = 0;
    // Why the last connect() or loop() failed, for the operator.
    virtual QString failure() const = 0;
    // Lets what is queued (a goodbye) leave, for a short while at most.
    virtual void flush() = 0;
    virtual bool publish(const QByteArray &topic, const QByteArray &payload, int qos,
                         bool retain) = 0;
    // Queues the goodbye.
    virtual void disconnect() = 0;
};

// What the plugin's root object implements.
class BrokerClientFactory {
public:
    virtual ~BrokerClientFactory() = default;
    // Empty when the library can serve; else why not (a version older than the code needs).
    virtual QString unavailable() const = 0;
    // Null when the library cannot make a client.
    virtual BrokerSession *createSession(const BrokerSessionSetup &setup,
                                         BrokerSessionEvents events) = 0;
};

} // namespace orvelo

#define OrveloBrokerClientFactory_iid "org.orvelo.BrokerClientFactory/1"
Q_DECLARE_INTERFACE(orvelo::BrokerClientFactory, OrveloBrokerClientFactory_iid)
