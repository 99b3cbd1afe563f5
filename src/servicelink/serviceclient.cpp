#include "servicelink/serviceclient.h"

#include "servicelink/linesocket.h"

#include <QTimer>
#include <cerrno>
#include <cstring>

namespace orvelo {

namespace {

constexpr qsizetype kMaxPendingBytes = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ServiceClient::ServiceClient(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath)), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    m_retry->setInterval(3000);
    connect(m_retry, &QTimer::timeout, this, &ServiceClient::connectNow);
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
        if (!m_watching) {
            m_watching = true;
            emit stateChanged(true, tr("Servicio talvord (%1): conectado").arg(m_path));
        }
        emit cycle(*reply.status);
    } else if (reply.band) {
        emit bandApplied(*reply.band);
    } else if (!m_watching) {
        // The watch itself refused: a peer the service does not accept stays refused for the
        // life of this process (its groups are fixed), so it does not ask again every few
        // seconds, each time a warning in the service's journal.
        drop();
        emit stateChanged(false, tr("Servicio talvord (%1): %2").arg(m_path, reply.error));
    } else {
        emit refused(reply.error);
    }
}

void ServiceClient::drop() {
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater(); // possibly inside one of its signals
        m_socket = nullptr;
    }
    m_watching = false;
}

void ServiceClient::lost(const QString &why) {
    drop();
    emit stateChanged(false,
                      tr("Servicio talvord (%1): no responde (%2); se reintenta").arg(m_path, why));
    m_retry->start();
}

void ServiceClient::requestBand(Band band) {
    if (!m_watching) {
        emit refused(tr("el servicio talvord no responde"));
        return;
    }
    m_socket->write(setPointsRequest(band.min, band.max));
}

} // namespace orvelo
