// orvelo-mqtt.so, a Qt plugin: the broker client on libmosquitto. The session's timing, its
// thread and what the messages mean are the programs'; here are the library's calls and its
// reasons put into words.
#include "mqtt/brokerclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace orvelo {
namespace {

class MosquittoSession final : public BrokerSession {
public:
    MosquittoSession(const BrokerSessionSetup &setup, BrokerSessionEvents events)
        : m_setup(setup), m_events(std::move(events)) {
        // The library keeps its own copy of the password.
        m_setup.password.fill('\0');
        m_setup.password.clear();
        m_mosq = mosquitto_new(setup.clientId.isEmpty() ? nullptr : setup.clientId.constData(),
                               true, this);
        if (!m_mosq)
            return;
        mosquitto_threaded_set(m_mosq, true);
        // MQTT 5, to tell the broker the largest packet this session takes.
        mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_property_add_int32(&m_connectProperties, MQTT_PROP_MAXIMUM_PACKET_SIZE,
                                     uint32_t(setup.maxPacketBytes));
        mosquitto_connect_callback_set(m_mosq, onConnect);
        mosquitto_message_callback_set(m_mosq, onMessage);
        if (!setup.willTopic.isEmpty())
            mosquitto_will_set(m_mosq, setup.willTopic.constData(), int(setup.willPayload.size()),
                               setup.willPayload.constData(), 1, true);
        if (!setup.username.isEmpty())
            mosquitto_username_pw_set(m_mosq, setup.username.constData(),
                                      setup.password.isEmpty() ? nullptr
                                                               : setup.password.constData());
    }

    ~MosquittoSession() override {
        if (m_mosq)
            mosquitto_destroy(m_mosq);
        mosquitto_property_free_all(&m_connectProperties);
    }

    bool created() const { return m_mosq != nullptr; }

    bool connect() override {
        m_refusal.clear();
        m_logError.clear();
        m_error = 0;
        // Its text explains a refused connection; it is taken off once connected.
        mosquitto_log_callback_set(m_mosq, onLog);
        m_rc = configureTls();
        if (m_rc != MOSQ_ERR_SUCCESS)
            return false;
        errno = 0;
        // Blocking, as the name look-up already is: the network thread has nothing else to do.
        m_rc = mosquitto_connect_bind_v5(m_mosq, m_setup.host.constData(), m_setup.port,
                                         m_setup.keepAliveSeconds, nullptr, m_connectProperties);
        m_error = errno;
        return m_rc == MOSQ_ERR_SUCCESS;
    }

    bool loop(int timeoutMs) override {
        m_rc = mosquitto_loop(m_mosq, timeoutMs, 1);
        m_error = errno;
        return m_rc == MOSQ_ERR_SUCCESS;
    }

    QString failure() const override {
        if (!m_refusal.isEmpty())
            return m_refusal;
        if (m_rc == MOSQ_ERR_TLS && !m_logError.isEmpty())
            return m_logError;
        if (m_rc == MOSQ_ERR_ERRNO && m_error != 0)
            return QString::fromLocal8Bit(std::strerror(m_error));
        if (m_rc == MOSQ_ERR_EAI)
            return QCoreApplication::translate("orvelo::MosquittoClient",
                                               "nombre de servidor desconocido");
        if (!m_logError.isEmpty())
            return m_logError;
        return QString::fromUtf8(mosquitto_strerror(m_rc));
    }

    void flush() override {
        for (int i = 0; i < 10 && mosquitto_want_write(m_mosq); ++i)
            if (mosquitto_loop(m_mosq, 20, 1) != MOSQ_ERR_SUCCESS)
                break;
    }

    bool publish(const QByteArray &topic, const QByteArray &payload, int qos,
                 bool retain) override {
        return mosquitto_publish(m_mosq, nullptr, topic.constData(), int(payload.size()),
                                 payload.constData(), qos, retain) == MOSQ_ERR_SUCCESS;
    }

    void disconnect() override { mosquitto_disconnect(m_mosq); }

private:
    // Per attempt, so that a CA file that appears later is picked up.
    int configureTls() {
        if (!m_setup.tls)
            return MOSQ_ERR_SUCCESS;
        if (m_setup.caFile.isEmpty())
            return mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        const QByteArray ca = QFile::encodeName(m_setup.caFile);
        if (mosquitto_tls_set(m_mosq, ca.constData(), nullptr, nullptr, nullptr, nullptr) !=
            MOSQ_ERR_SUCCESS) {
            m_refusal = QCoreApplication::translate("orvelo::MosquittoClient",
                                                    "no se puede leer el certificado de CA %1")
                            .arg(m_setup.caFile);
            return MOSQ_ERR_TLS;
        }
        return MOSQ_ERR_SUCCESS;
    }

    static void onConnect(mosquitto *mosq, void *obj, int rc) {
        auto *s = static_cast<MosquittoSession *>(obj);
        if (rc != 0) {
            // MQTT 5 reason codes start at 128; below are the MQTT 3 refusals of a broker that
            // answered in that protocol.
            s->m_refusal = QString::fromUtf8(rc >= 128 ? mosquitto_reason_string(rc)
                                                       : mosquitto_connack_string(rc));
            return;
        }
        // Set for the session, the library would format a line for every packet.
        mosquitto_log_callback_set(mosq, nullptr);
        for (const QByteArray &topic : s->m_setup.subscriptions)
            mosquitto_subscribe(mosq, nullptr, topic.constData(), 0);
        s->m_events.connected();
    }

    static void onMessage(mosquitto *, void *obj, const mosquitto_message *message) {
        auto *s = static_cast<MosquittoSession *>(obj);
        // The broker sends only what was subscribed; anything else is not looked at.
        for (const QByteArray &sub : s->m_setup.subscriptions) {
            bool match = false;
            if (mosquitto_topic_matches_sub(sub.constData(), message->topic, &match) ==
                    MOSQ_ERR_SUCCESS &&
                match) {
                s->m_events.message(message->topic, static_cast<const char *>(message->payload),
                                    message->payloadlen, message->retain);
                return;
            }
        }
    }

    static void onLog(mosquitto *, void *obj, int level, const char *text) {
        if (level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING))
            static_cast<MosquittoSession *>(obj)->m_logError = QString::fromUtf8(text);
    }

    BrokerSessionSetup m_setup;
    BrokerSessionEvents m_events;
    mosquitto *m_mosq = nullptr;
    mosquitto_property *m_connectProperties = nullptr;
    // Network thread only.
    int m_rc = MOSQ_ERR_SUCCESS;
    int m_error = 0;
    QString m_refusal;
    QString m_logError;
};

} // namespace

class MosquittoPlugin final : public QObject, public BrokerClientFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrveloBrokerClientFactory_iid)
    Q_INTERFACES(orvelo::BrokerClientFactory)
public:
    // Once per process, on loading. The version first: an older library may have a function
    // that behaves otherwise.
    MosquittoPlugin() {
        int major = 0;
        int minor = 0;
        int revision = 0;
        mosquitto_lib_version(&major, &minor, &revision);
        if (major < ORVELO_MOSQUITTO_MIN_MAJOR ||
            (major == ORVELO_MOSQUITTO_MIN_MAJOR && minor < ORVELO_MOSQUITTO_MIN_MINOR)) {
            m_unavailable =
                QCoreApplication::translate("orvelo::MosquittoClient",
                                            "la biblioteca %1 es la versión %2.%3.%4; se necesita "
                                            "la %5.%6 o posterior")
                    .arg(QStringLiteral(ORVELO_MOSQUITTO_SONAME))
                    .arg(major)
                    .arg(minor)
                    .arg(revision)
                    .arg(ORVELO_MOSQUITTO_MIN_MAJOR)
                    .arg(ORVELO_MOSQUITTO_MIN_MINOR);
            return;
        }
        mosquitto_lib_init();
    }

    QString unavailable() const override { return m_unavailable; }

    BrokerSession *createSession(const BrokerSessionSetup &setup,
                                 BrokerSessionEvents events) override {
        if (!m_unavailable.isEmpty())
            return nullptr;
        auto session = std::make_unique<MosquittoSession>(setup, std::move(events));
        return session->created() ? session.release() : nullptr;
    }

private:
    QString m_unavailable;
};

} // namespace orvelo

#include "mosquittoclient.moc"
