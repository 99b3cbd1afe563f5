#include "servicelink/serviceclient.h"

#include "common/requestrate.h"
#include "servicelink/linesocket.h"

#include <QTimer>
#include <cerrno>
#include <cstring>

namespace orvelo {

namespace {

constexpr qsizetype kMaxPendingBytes = 64 * 1024;
// Bands at one fewer a second than the service takes: one that reaches it late never makes one
// too many in the second it counts them in.
constexpr int kBandSpacingMs = 1000 / (BandRequestRate::kPerSecond - 1);

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ServiceClient::ServiceClient(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath)), m_retry(new QTimer(this)),
      m_pace(new QTimer(this)) {
    m_retry->setSingleShot(true);
    m_retry->setInterval(3000);
    connect(m_retry, &QTimer::timeout, this, &ServiceClient::connectNow);
    m_pace->setSingleShot(true);
    m_pace->setTimerType(Qt::PreciseTimer);
    connect(m_pace, &QTimer::timeout, this, &ServiceClient::sendWaiting);
}

void ServiceClient::setRetryInterval(int ms) {
    m_retry->setInterval(ms);
}

void ServiceClient::start() {
    connectNow();
}

void ServiceClient::connectNow() {
    // A full backlog included: tried again later.
    const int fd = LineSocket::connectTo(m_path);
    if (fd < 0) {
        lost(fd == -ENAMETOOLONG ? tr("ruta demasiado larga") : systemError(-fd));
        return;
    }
    m_socket = new LineSocket(fd, kMaxReplyBytes, kMaxPendingBytes, this);
    connect(m_socket, &LineSocket::lineReceived, this, &ServiceClient::onLine);
    connect(m_socket, &LineSocket::lineTooLong, this,
            [this] { lost(tr("respuesta demasiado larga")); });
    connect(m_socket, &LineSocket::closed, this, &ServiceClient::lost);
    m_socket->write(watchRequest());
}

void ServiceClient::onLine(const QByteArray &line) {
    const Reply reply = parseReply(line);
    if (reply.status) {
        m_serviceBand = reply.status->band;
        if (!m_watching) {
            m_watching = true;
            emit stateChanged(true, tr("Servicio talvord (%1): conectado").arg(m_path));
        }
        emit cycle(*reply.status);
    } else if (reply.band || m_watching) {
        answered(reply);
    } else {
        // The watch itself refused: a peer the service does not accept stays refused for the
        // life of this process (its groups are fixed), so it does not ask again every few
        // seconds, each time a warning in the service's journal.
        drop();
        emit stateChanged(false, tr("Servicio talvord (%1): %2").arg(m_path, reply.error));
    }
}

void ServiceClient::answered(const Reply &reply) {
    if (reply.band)
        m_serviceBand = reply.band;
    m_sent.reset();
    // An older band's answer, taken or refused, is not what the operator ends on.
    if (m_waiting) {
        sendWaiting();
        return;
    }
    if (reply.band)
        emit bandApplied(*reply.band);
    else
        emit refused(reply.error);
}

void ServiceClient::drop() {
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater(); // possibly inside one of its signals
        m_socket = nullptr;
    }
    m_watching = false;
    m_sent.reset();
    m_waiting.reset();
    m_pace->stop();
}

void ServiceClient::lost(const QString &why) {
    const bool outstanding = bandOutstanding();
    drop();
    // Not sent again when the service is back: by then another band may rightly be in force.
    if (outstanding)
        emit refused(tr("el servicio talvord no responde"));
    emit stateChanged(false,
                      tr("Servicio talvord (%1): no responde (%2); se reintenta").arg(m_path, why));
    m_retry->start();
}

void ServiceClient::requestBand(Band band) {
    if (!m_watching) {
        emit refused(tr("el servicio talvord no responde"));
        return;
    }
    // Back to the band on its way: its answer is the one that counts.
    if (m_sent && *m_sent == band) {
        m_waiting.reset();
        return;
    }
    m_waiting = band;
    sendWaiting();
}

void ServiceClient::sendWaiting() {
    if (!m_waiting || m_sent || !m_watching)
        return;
    if (m_lastSent.isValid()) {
        if (const qint64 left = kBandSpacingMs - m_lastSent.elapsed(); left > 0) {
            if (!m_pace->isActive())
                m_pace->start(int(left));
            return;
        }
    }
    m_sent = std::exchange(m_waiting, std::nullopt);
    m_lastSent.start();
    m_socket->write(setPointsRequest(m_sent->min, m_sent->max));
}

} // namespace orvelo
