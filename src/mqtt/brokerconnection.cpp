#include "mqtt/brokerconnection.h"

#include "common/pluginloader.h"
#include "mqtt/brokerclient.h"
#include "mqtt/telemetryjson.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <deque>

#include <sys/stat.h>

namespace orvelo {

QString readPasswordFile(const QString &path, QByteArray *password) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A secret that other users can read is no secret: the operator is told to mend the mode.
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (st.st_mode & (S_IRGRP | S_IROTH))
        return QCoreApplication::translate(
                   "orvelo::BrokerConnection",
                   "tiene el modo %1, con el que otros usuarios pueden leerlo (chmod "
                   "600 %2)")
            .arg(QStringLiteral("0%1").arg(st.st_mode & 07777, 3, 8, QLatin1Char('0')), path);
    QByteArray line = file.read(4096);
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    *password = line;
    return {};
}

// The broker's rule for a topic one publishes on, checked here so that reading the settings
// does not load the library: no wildcard, at most 65535 bytes. An empty level is the broker's
// too, but not ours: "orvelo/r9/" would publish on orvelo/r9//temperature, where nobody
// following orvelo/+/… looks.
bool validTopicPrefix(const QString &prefix) {
    if (prefix.isEmpty() || prefix.contains(QChar(0)) || prefix.contains(u'+') ||
        prefix.contains(u'#') || prefix.split(u'/').contains(QString()))
        return false;
    return (prefix + QStringLiteral("/temperature")).toUtf8().size() <= 65535;
}

// What the GUI object and its network thread share. The thread holds it alive, so that the
// GUI object may go while the thread is still stuck in a name look-up.
struct BrokerConnection::Shared : WorkerState<BrokerConnection> {
    struct Message {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
    };

    int firstRetryMs = 1000;
    int maxRetryMs = 5000;
    int maxQueuedMessages = 1024;
    std::unique_ptr<BrokerSession> session;

    // Under the mutex.
    std::deque<Message> queue;
    quint64 dropped = 0;
    bool messagesPosted = false;

    // Network thread only.
    bool up = false;

    void onMessage(const char *topic, const char *payload, int length, bool retained);
    void run();
};

void BrokerConnection::Shared::onMessage(const char *topic, const char *payload, int length,
                                         bool retained) {
    // The broker was asked for nothing larger; one that sends it anyway is not followed.
    if (length < 0 || length > kMaxPacketBytes || std::strlen(topic) > size_t(kMaxPacketBytes))
        return;
    // Past kMaxPayload only one byte more is kept: enough for a reader to tell (and answer)
    // that it was too long, and every parser refuses it.
    const int kept = std::min(length, int(kMaxPayload) + 1);
    Message m{QByteArray(topic), QByteArray(payload, kept), retained};
    std::lock_guard lock(mutex);
    if (qsizetype(queue.size()) >= qMax(1, maxQueuedMessages)) {
        queue.pop_front();
        ++dropped;
    }
    queue.push_back(std::move(m));
    // Held for batchMs, the queue is still taken at once when half full, so that a burst (every
    // retained topic at connecting) is not dropped for the wait.
    const bool halfFull = queue.size() == size_t(qMax(1, maxQueuedMessages) / 2);
    if ((!messagesPosted || halfFull) && owner) {
        messagesPosted = true;
        postLocked([](BrokerConnection *o) { o->takeMessages(); });
    }
}

void BrokerConnection::Shared::run() {
    int delay = firstRetryMs;
    while (!stopping()) {
        post([](BrokerConnection *o) { o->connecting(); });
        if (session->connect())
            while (!stopping() && session->loop(1000)) {
            }
        if (stopping())
            break;
        if (up) {
            up = false;
            delay = firstRetryMs;
        }
        const QString reason = session->failure();
        post([reason, delay](BrokerConnection *o) { o->sessionDown(reason, delay); });
        {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(delay), [&] { return stop; });
        }
        delay = std::min(delay * 2, maxRetryMs);
    }
    // Let a goodbye queued by the GUI object leave before the socket closes.
    session->flush();
    session.reset();
}

QString brokerPluginPath() {
    return pluginPath(QStringLiteral(ORVELO_MQTT_PLUGIN));
}

BrokerConnection::BrokerConnection(const BrokerOptions &options, QObject *parent)
    : BrokerConnection(options, brokerPluginPath(), parent) {}

BrokerConnection::BrokerConnection(const BrokerOptions &options, QString pluginPath,
                                   QObject *parent)
    : QObject(parent), m_options(options), m_pluginPath(std::move(pluginPath)),
      m_password(options.password) {
    m_options.password.fill('\0');
    m_options.password.clear();
    connect(&m_health, &FailureReporter::statusChanged, this, &BrokerConnection::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &BrokerConnection::failed);
    m_health.recover(tr("Broker MQTT %1: sin iniciar").arg(hostLabel()));
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(m_options.batchMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &BrokerConnection::takeMessages);
}

BrokerConnection::~BrokerConnection() {
    m_password.fill('\0');
    if (!m_started)
        return;
    // The network thread destroys the session once it sees the stop flag: the goodbye goes out
    // before the flag is set, while the session is sure to be there.
    if (m_connected)
        m_worker->session->disconnect();
    // A thread stuck in a name look-up is left to finish on its own.
    m_worker.leave(std::chrono::seconds(3));
}

QString BrokerConnection::hostLabel() const {
    return QStringLiteral("%1:%2").arg(m_options.host).arg(m_options.port);
}

void BrokerConnection::setWill(const QByteArray &topic, const QByteArray &payload) {
    m_willTopic = topic;
    m_willPayload = payload;
}

void BrokerConnection::addSubscription(const QByteArray &topic) {
    m_subscriptions += topic;
}

void BrokerConnection::start() {
    if (m_started)
        return;
    // Without the client the program goes on without the broker.
    QString error;
    BrokerClientFactory *factory = loadPlugin<BrokerClientFactory>(m_pluginPath, &error);
    if (!factory)
        error = tr("no se puede cargar el módulo MQTT %1: %2").arg(m_pluginPath, error);
    else
        error = factory->unavailable();
    if (!error.isEmpty()) {
        m_health.fail(tr("Broker MQTT %1: %2").arg(hostLabel(), error),
                      tr("No se puede usar el broker MQTT %1: %2.\n\nEl programa "
                         "sigue funcionando sin el broker.")
                          .arg(hostLabel(), error));
        return;
    }
    Shared &s = m_worker.state();
    s.firstRetryMs = m_options.firstRetryMs;
    s.maxRetryMs = m_options.maxRetryMs;
    s.maxQueuedMessages = m_options.maxQueuedMessages;
    BrokerSessionSetup setup;
    setup.host = m_options.host.toUtf8();
    setup.port = m_options.port;
    setup.keepAliveSeconds = m_options.keepAliveSeconds;
    setup.clientId = m_options.clientId.toUtf8();
    setup.username = m_options.username.toUtf8();
    setup.password = m_password;
    setup.tls = m_options.tls;
    setup.caFile = m_options.caFile;
    setup.willTopic = m_willTopic;
    setup.willPayload = m_willPayload;
    setup.subscriptions = m_subscriptions;
    setup.maxPacketBytes = kMaxPacketBytes;
    BrokerSessionEvents events;
    events.connected = [&s] {
        s.up = true;
        s.post([](BrokerConnection *o) { o->sessionUp(); });
    };
    events.message = [&s](const char *topic, const char *payload, int length, bool retained) {
        s.onMessage(topic, payload, length, retained);
    };
    s.session.reset(factory->createSession(setup, std::move(events)));
    // The session keeps its own copy.
    setup.password.fill('\0');
    m_password.fill('\0');
    m_password.clear();
    if (!s.session) {
        m_health.fail(tr("Broker MQTT %1: no se puede crear el cliente").arg(hostLabel()),
                      tr("No se puede crear el cliente MQTT para %1.").arg(hostLabel()));
        return;
    }
    m_started = true;
    m_worker.start(this, "mqtt-network", [](Shared &shared) { shared.run(); });
}

bool BrokerConnection::publish(const QByteArray &topic, const QByteArray &payload, int qos,
                               bool retain) {
    if (!m_connected)
        return false;
    return m_worker->session->publish(topic, payload, qos, retain);
}

void BrokerConnection::connecting() {
    if (!m_health.failing())
        m_health.recover(tr("Broker MQTT %1: conectando").arg(hostLabel()));
}

void BrokerConnection::sessionUp() {
    m_connected = true;
    m_health.recover(tr("Broker MQTT %1: conectado").arg(hostLabel()));
    emit connected();
}

void BrokerConnection::sessionDown(const QString &reason, int retryMs) {
    const bool wasUp = m_connected;
    m_connected = false;
    const QString what = wasUp ? tr("Se perdió la conexión con el broker MQTT %1: %2.\n\nEl "
                                    "programa sigue funcionando y vuelve a conectar solo cada "
                                    "pocos segundos.")
                               : tr("No se puede conectar con el broker MQTT %1: %2.\n\nEl "
                                    "programa sigue funcionando y vuelve a conectar solo cada "
                                    "pocos segundos.");
    // The status first, so that whoever hears `disconnected` reads the new state.
    m_health.fail(tr("Broker MQTT %1: sin conexión: %2. Reintento en %3 s")
                      .arg(hostLabel(), reason, QString::number(retryMs / 1000.0)),
                  what.arg(hostLabel(), reason));
    if (wasUp)
        emit disconnected();
}

quint64 BrokerConnection::droppedMessages() const {
    std::lock_guard lock(m_worker->mutex);
    return m_worker->dropped;
}

void BrokerConnection::takeMessages() {
    std::deque<Shared::Message> messages;
    bool holding = false;
    {
        std::lock_guard lock(m_worker->mutex);
        messages.swap(m_worker->queue);
        // With batchMs, the network thread posts nothing more until the timer has found the
        // queue empty once: messages that keep coming are taken by the timer.
        holding = m_options.batchMs > 0 && !messages.empty();
        m_worker->messagesPosted = holding;
    }
    if (holding)
        m_batchTimer.start();
    // A receiver may delete this object from its slot.
    const QPointer<BrokerConnection> alive(this);
    for (const Shared::Message &m : messages) {
        emit messageReceived(m.topic, m.payload, m.retained);
        if (!alive)
            return;
    }
}

} // namespace orvelo
