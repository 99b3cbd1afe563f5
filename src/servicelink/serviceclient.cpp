#include "servicelink/serviceclient.h"

#include "servicelink/linesocket.h"

#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelo {

namespace {

constexpr qsizetype kMaxReplyBytes = 64 * 1024; // a status is far smaller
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
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof addr.sun_path)) {
        lost(QStringLiteral("ruta demasiado larga"));
        return;
    }
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        lost(systemError(errno));
        return;
    }
    // A local connect completes at once or fails (a full backlog included: tried again later).
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        const int error = errno;
        ::close(fd);
        lost(systemError(error));
        return;
    }
    m_socket = new LineSocket(fd, kMaxReplyBytes, kMaxPendingBytes, this);
    connect(m_socket, &LineSocket::lineReceived, this, &ServiceClient::onLine);
    connect(m_socket, &LineSocket::lineTooLong, this,
            [this] { lost(QStringLiteral("respuesta demasiado larga")); });
    connect(m_socket, &LineSocket::closed, this, &ServiceClient::lost);
    m_socket->write(watchRequest());
}

void ServiceClient::onLine(const QByteArray &line) {
    const Reply reply = parseReply(line);
    if (reply.status) {
        if (!m_watching) {
            m_watching = true;
            emit stateChanged(true, QStringLiteral("Servicio talvord (%1): conectado").arg(m_path));
        }
        emit cycle(*reply.status);
    } else if (reply.band) {
        emit bandApplied(*reply.band);
    } else if (!m_watching) {
        // The watch itself refused: a peer the service does not accept stays refused for the
        // life of this process (its groups are fixed), so it does not ask again every few
        // seconds, each time a warning in the service's journal.
        drop();
        emit stateChanged(false,
                          QStringLiteral("Servicio talvord (%1): %2").arg(m_path, reply.error));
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
    emit stateChanged(
        false,
        QStringLiteral("Servicio talvord (%1): no responde (%2); se reintenta").arg(m_path, why));
    m_retry->start();
}

void ServiceClient::requestBand(Band band) {
    if (!m_watching) {
        emit refused(QStringLiteral("el servicio talvord no responde"));
        return;
    }
    m_socket->write(setPointsRequest(band.min, band.max));
}

} // namespace orvelo
