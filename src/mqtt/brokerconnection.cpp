#include "mqtt/brokerconnection.h"

#include "mqtt/mosquittoapi.h"
#include "mqtt/telemetryjson.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <mqtt_protocol.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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
        return QStringLiteral("tiene el modo %1, con el que otros usuarios pueden leerlo (chmod "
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
struct BrokerConnection::Shared {
    struct Message {
        QByteArray topic;
        QByteArray payload;
        bool retained = false;
    };

    BrokerOptions options;
    QByteArray host;
    QList<QByteArray> subscriptions;
    mosquitto *mosq = nullptr;
    mosquitto_property *connectProperties = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool done = false;
    BrokerConnection *owner = nullptr;
    std::deque<Message> queue;
    quint64 dropped = 0;
    bool messagesPosted = false;

    // Network thread only.
    bool up = false;
    QString refusal;
    QString logError;

    bool stopping() {
        std::lock_guard lock(mutex);
        return stop;
    }
    void post(std::function<void(BrokerConnection *)> call) {
        std::lock_guard lock(mutex);
        if (owner)
            QMetaObject::invokeMethod(
                owner, [o = owner, call = std::move(call)] { call(o); }, Qt::QueuedConnection);
    }

    static void onConnect(mosquitto *mosq, void *obj, int rc);
    static void onMessage(mosquitto *, void *obj, const mosquitto_message *message);
    static void onLog(mosquitto *, void *obj, int level, const char *text);
    static void run(const std::shared_ptr<Shared> &s);
    int configureTls();
};

namespace {

QString reasonFor(int rc, int error, const QString &refusal, const QString &logError) {
    if (!refusal.isEmpty())
        return refusal;
    if (rc == MOSQ_ERR_TLS && !logError.isEmpty())
        return logError;
    if (rc == MOSQ_ERR_ERRNO && error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    if (rc == MOSQ_ERR_EAI)
        return QStringLiteral("nombre de servidor desconocido");
    if (!logError.isEmpty())
        return logError;
    return QString::fromUtf8(mosquittoApi().mosquitto_strerror(rc));
}

} // namespace

void BrokerConnection::Shared::onConnect(mosquitto *mosq, void *obj, int rc) {
    auto *s = static_cast<Shared *>(obj);
    if (rc != 0) {
        // MQTT 5 reason codes start at 128; below are the MQTT 3 refusals of a broker that
        // answered in that protocol.
        s->refusal = QString::fromUtf8(rc >= 128 ? mosquittoApi().mosquitto_reason_string(rc)
                                                 : mosquittoApi().mosquitto_connack_string(rc));
        return;
    }
    s->up = true;
    // Its text is wanted for a refused connection only; set, the library formats a line for
    // every packet of the session.
    mosquittoApi().mosquitto_log_callback_set(mosq, nullptr);
    for (const QByteArray &topic : s->subscriptions)
        mosquittoApi().mosquitto_subscribe(mosq, nullptr, topic.constData(), 0);
    s->post([](BrokerConnection *o) { o->sessionUp(); });
}

void BrokerConnection::Shared::onMessage(mosquitto *, void *obj, const mosquitto_message *message) {
    auto *s = static_cast<Shared *>(obj);
    // The broker was asked for nothing larger; one that sends it anyway is not followed.
    if (message->payloadlen < 0 || message->payloadlen > kMaxPacketBytes ||
        std::strlen(message->topic) > size_t(kMaxPacketBytes))
        return;
    // The broker sends only what was subscribed; anything else is not looked at.
    const auto subscribed = [&] {
        for (const QByteArray &sub : s->subscriptions) {
            bool match = false;
            if (mosquittoApi().mosquitto_topic_matches_sub(sub.constData(), message->topic,
                                                           &match) == MOSQ_ERR_SUCCESS &&
                match)
                return true;
        }
        return false;
    };
    if (!subscribed())
        return;
    // Past kMaxPayload only one byte more is kept: enough for a reader to tell (and answer)
    // that it was too long, and every parser refuses it.
    const int kept = std::min(message->payloadlen, int(kMaxPayload) + 1);
    Message m{QByteArray(message->topic),
              QByteArray(static_cast<const char *>(message->payload), kept), message->retain};
    std::lock_guard lock(s->mutex);
    if (qsizetype(s->queue.size()) >= qMax(1, s->options.maxQueuedMessages)) {
        s->queue.pop_front();
        ++s->dropped;
    }
    s->queue.push_back(std::move(m));
    if (!s->messagesPosted && s->owner) {
        s->messagesPosted = true;
        QMetaObject::invokeMethod(
            s->owner, [o = s->owner] { o->takeMessages(); }, Qt::QueuedConnection);
    }
}

void BrokerConnection::Shared::onLog(mosquitto *, void *obj, int level, const char *text) {
    if (level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING))
        static_cast<Shared *>(obj)->logError = QString::fromUtf8(text);
}

// Per attempt, so that a CA file that appears later is picked up.
int BrokerConnection::Shared::configureTls() {
    if (!options.tls)
        return MOSQ_ERR_SUCCESS;
    if (options.caFile.isEmpty())
        return mosquittoApi().mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    const QByteArray ca = QFile::encodeName(options.caFile);
    if (mosquittoApi().mosquitto_tls_set(mosq, ca.constData(), nullptr, nullptr, nullptr,
                                         nullptr) != MOSQ_ERR_SUCCESS) {
        refusal = QStringLiteral("no se puede leer el certificado de CA %1").arg(options.caFile);
        return MOSQ_ERR_TLS;
    }
    return MOSQ_ERR_SUCCESS;
}

void BrokerConnection::Shared::run(const std::shared_ptr<Shared> &s) {
    int delay = s->options.firstRetryMs;
    while (!s->stopping()) {
        s->post([](BrokerConnection *o) { o->connecting(); });
        s->refusal.clear();
        s->logError.clear();
        mosquittoApi().mosquitto_log_callback_set(s->mosq, Shared::onLog);
        int rc = s->configureTls();
        int error = 0;
        if (rc == MOSQ_ERR_SUCCESS) {
            errno = 0;
            // Blocking, as the name look-up already is: this thread has nothing else to do.
            rc = mosquittoApi().mosquitto_connect_bind_v5(
                s->mosq, s->host.constData(), s->options.port, s->options.keepAliveSeconds, nullptr,
                s->connectProperties);
            error = errno;
        }
        while (rc == MOSQ_ERR_SUCCESS && !s->stopping()) {
            rc = mosquittoApi().mosquitto_loop(s->mosq, 1000, 1);
            error = errno;
        }
        if (s->stopping())
            break;
        if (s->up) {
            s->up = false;
            delay = s->options.firstRetryMs;
        }
        const QString reason = reasonFor(rc, error, s->refusal, s->logError);
        s->post([reason, delay](BrokerConnection *o) { o->sessionDown(reason, delay); });
        {
            std::unique_lock lock(s->mutex);
            s->wake.wait_for(lock, std::chrono::milliseconds(delay), [&] { return s->stop; });
        }
        delay = std::min(delay * 2, s->options.maxRetryMs);
    }
    // Let a goodbye queued by the GUI object leave before the socket closes.
    for (int i = 0; i < 10 && mosquittoApi().mosquitto_want_write(s->mosq); ++i)
        if (mosquittoApi().mosquitto_loop(s->mosq, 20, 1) != MOSQ_ERR_SUCCESS)
            break;
    mosquittoApi().mosquitto_destroy(s->mosq);
    s->mosq = nullptr;
    mosquittoApi().mosquitto_property_free_all(&s->connectProperties);
    std::lock_guard lock(s->mutex);
    s->done = true;
    s->wake.notify_all();
}

BrokerConnection::BrokerConnection(const BrokerOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_shared(std::make_shared<Shared>()) {
    m_shared->options = options;
    m_shared->host = options.host.toUtf8();
    m_shared->owner = this;
    m_options.password.fill('\0');
    m_options.password.clear();
    connect(&m_health, &FailureReporter::statusChanged, this, &BrokerConnection::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &BrokerConnection::failed);
    m_health.recover(QStringLiteral("Broker MQTT %1: sin iniciar").arg(hostLabel()));
}

BrokerConnection::~BrokerConnection() {
    if (!m_started)
        return;
    // The network thread destroys the handle once it sees the stop flag: the goodbye goes out
    // before the flag is set, while the handle is sure to be there.
    if (m_connected)
        mosquittoApi().mosquitto_disconnect(m_shared->mosq);
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stop = true;
        m_shared->owner = nullptr;
    }
    m_shared->wake.notify_all();
    std::unique_lock lock(m_shared->mutex);
    // A thread stuck in a name look-up is left to finish on its own.
    if (m_shared->wake.wait_for(lock, std::chrono::seconds(3), [&] { return m_shared->done; })) {
        lock.unlock();
        m_shared->thread.join();
    } else {
        lock.unlock();
        m_shared->thread.detach();
    }
}

QString BrokerConnection::hostLabel() const {
    return QStringLiteral("%1:%2").arg(m_options.host).arg(m_options.port);
}

void BrokerConnection::setWill(const QByteArray &topic, const QByteArray &payload) {
    m_willTopic = topic;
    m_willPayload = payload;
}

void BrokerConnection::addSubscription(const QByteArray &topic) {
    m_shared->subscriptions += topic;
}

void BrokerConnection::start() {
    if (m_started)
        return;
    // Without the library the program goes on without the broker.
    if (const MosquittoApi &api = mosquittoApi(); !api.loaded()) {
        m_health.fail(QStringLiteral("Broker MQTT %1: %2").arg(hostLabel(), api.error),
                      QStringLiteral("No se puede usar el broker MQTT %1: %2.\n\nEl programa "
                                     "sigue funcionando sin el broker.")
                          .arg(hostLabel(), api.error));
        return;
    }
    Shared &s = *m_shared;
    const QByteArray id = m_options.clientId.toUtf8();
    s.mosq = mosquittoApi().mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, &s);
    if (!s.mosq) {
        m_health.fail(
            QStringLiteral("Broker MQTT %1: no se puede crear el cliente").arg(hostLabel()),
            QStringLiteral("No se puede crear el cliente MQTT para %1.").arg(hostLabel()));
        return;
    }
    mosquittoApi().mosquitto_threaded_set(s.mosq, true);
    // MQTT 5, to tell the broker the largest packet this session takes.
    mosquittoApi().mosquitto_int_option(s.mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquittoApi().mosquitto_property_add_int32(&s.connectProperties, MQTT_PROP_MAXIMUM_PACKET_SIZE,
                                                kMaxPacketBytes);
    mosquittoApi().mosquitto_connect_callback_set(s.mosq, Shared::onConnect);
    mosquittoApi().mosquitto_message_callback_set(s.mosq, Shared::onMessage);
    if (!m_willTopic.isEmpty())
        mosquittoApi().mosquitto_will_set(s.mosq, m_willTopic.constData(),
                                          int(m_willPayload.size()), m_willPayload.constData(), 1,
                                          true);
    if (!s.options.username.isEmpty()) {
        const QByteArray user = s.options.username.toUtf8();
        mosquittoApi().mosquitto_username_pw_set(
            s.mosq, user.constData(),
            s.options.password.isEmpty() ? nullptr : s.options.password.constData());
    }
    // The library keeps its own copy.
    s.options.password.fill('\0');
    s.options.password.clear();
    m_started = true;
    s.thread = std::thread(Shared::run, m_shared);
}

bool BrokerConnection::publish(const QByteArray &topic, const QByteArray &payload, int qos,
                               bool retain) {
    if (!m_connected)
        return false;
    return mosquittoApi().mosquitto_publish(m_shared->mosq, nullptr, topic.constData(),
                                            int(payload.size()), payload.constData(), qos,
                                            retain) == MOSQ_ERR_SUCCESS;
}

void BrokerConnection::connecting() {
    if (!m_health.failing())
        m_health.recover(QStringLiteral("Broker MQTT %1: conectando").arg(hostLabel()));
}

void BrokerConnection::sessionUp() {
    m_connected = true;
    m_health.recover(QStringLiteral("Broker MQTT %1: conectado").arg(hostLabel()));
    emit connected();
}

void BrokerConnection::sessionDown(const QString &reason, int retryMs) {
    const bool wasUp = m_connected;
    m_connected = false;
    const QString what = wasUp ? QStringLiteral("Se perdió la conexión con el broker MQTT %1: %2.")
                               : QStringLiteral("No se puede conectar con el broker MQTT %1: %2.");
    // The status first, so that whoever hears `disconnected` reads the new state.
    m_health.fail(QStringLiteral("Broker MQTT %1: sin conexión: %2. Reintento en %3 s")
                      .arg(hostLabel(), reason, QString::number(retryMs / 1000.0)),
                  what.arg(hostLabel(), reason) +
                      QStringLiteral("\n\nEl programa sigue funcionando y vuelve a conectar "
                                     "solo cada pocos segundos."));
    if (wasUp)
        emit disconnected();
}

quint64 BrokerConnection::droppedMessages() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->dropped;
}

void BrokerConnection::takeMessages() {
    std::deque<Shared::Message> messages;
    {
        std::lock_guard lock(m_shared->mutex);
        messages.swap(m_shared->queue);
        m_shared->messagesPosted = false;
    }
    // A receiver may delete this object from its slot.
    const QPointer<BrokerConnection> alive(this);
    for (const Shared::Message &m : messages) {
        emit messageReceived(m.topic, m.payload, m.retained);
        if (!alive)
            return;
    }
}

} // namespace orvelo
