/*
 * Keeps a connection to the service's local socket and turns its reply lines into signals.
 * connectNow opens a non-blocking stream socket and sends the watch request, whose reply decides
 * whether the client is watching. Outgoing lines queue in m_out and go out as the socket accepts
 * them. Incoming bytes gather in m_in and are split at newlines. Every failure goes through
 * lost(), which closes the socket, reports the service as down with the reason, and starts the
 * single-shot retry timer that calls connectNow again.
 */
#include "serviceclient.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelo {

namespace {

// Limits m_in. onReadable stops reading once this is exceeded, and drops the connection if no
// newline brought it back under.
constexpr qsizetype kMaxReplyBytes = 64 * 1024; // a status is far smaller
// Limits m_out. If 60 KiB is still unsent and a 5 KiB line arrives, the service counts as lost
// instead of the queue growing.
constexpr qsizetype kMaxPendingBytes = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ServiceClient::ServiceClient(QString socketPath, QObject *parent)
    : QObject(parent), m_path(std::move(socketPath)), m_retry(new QTimer(this)) {
    // Single-shot, so each lost() schedules exactly one new attempt; connectNow closes any old
    // state first.
    m_retry->setSingleShot(true);
    m_retry->setInterval(3000);
    connect(m_retry, &QTimer::timeout, this, &ServiceClient::connectNow);
}

ServiceClient::~ServiceClient() {
    close();
}

void ServiceClient::setRetryInterval(int ms) {
    m_retry->setInterval(ms);
}

void ServiceClient::start() {
    connectNow();
}

void ServiceClient::close() {
    // Possibly called from one of the notifiers' own signals: they go once it has returned.
    for (QSocketNotifier *notifier : {m_readable, m_writable}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readable = m_writable = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_in.clear();
    m_out.clear();
    // requestBand refuses locally until the next status arrives.
    m_watching = false;
}

void ServiceClient::connectNow() {
    close();
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero byte that addr's zero-initialisation supplies,
    // so a path exactly its size is refused.
    if (path.size() >= qsizetype(sizeof addr.sun_path)) {
        lost(QStringLiteral("ruta demasiado larga"));
        return;
    }
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        lost(systemError(errno));
        return;
    }
    // A local connect completes at once or fails (a full backlog included: tried again later).
    if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        lost(systemError(errno));
        return;
    }
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &ServiceClient::onReadable);
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // Enabled only by flush while bytes remain unsent; a writable socket would otherwise keep
    // firing it.
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &ServiceClient::flush);
    // The first line on every connection: its first reply either starts watching or is the reason
    // for giving up.
    send(watchRequest());
}

void ServiceClient::send(const QByteArray &line) {
    if (m_out.size() + line.size() > kMaxPendingBytes) {
        lost(QStringLiteral("el servicio no lee lo que se le envía"));
        return;
    }
    m_out += line;
    flush();
}

void ServiceClient::flush() {
    while (!m_out.isEmpty()) {
        const ssize_t n =
            ::send(m_fd, m_out.constData(), static_cast<size_t>(m_out.size()), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            lost(systemError(errno));
            return;
        }
        // A partial send removes only the bytes that went out; the rest waits for the write
        // notifier.
        m_out.remove(0, n);
    }
    m_writable->setEnabled(!m_out.isEmpty());
}

void ServiceClient::onReadable() {
    char buffer[4096];
    QString closed; // why the connection ended, once the lines before it are taken
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            closed = n == 0 ? QStringLiteral("se ha cerrado la conexión") : systemError(errno);
            break;
        }
        m_in.append(buffer, n);
        // Lines already complete are still handled below before the connection is dropped.
        if (m_in.size() > kMaxReplyBytes)
            break;
    }
    // Lines are taken before any close or oversize is reported, so a status sent just before the
    // service closed is still emitted.
    qsizetype end;
    while ((end = m_in.indexOf('\n')) >= 0) {
        const Reply reply = parseReply(m_in.left(end));
        m_in.remove(0, end + 1);
        if (reply.status) {
            if (!m_watching) {
                m_watching = true;
                emit stateChanged(true,
                                  QStringLiteral("Servicio talvord (%1): conectado").arg(m_path));
            }
            emit cycle(*reply.status);
        } else if (reply.band) {
            emit bandApplied(reply.band->first, reply.band->second);
        } else if (!m_watching) {
            // The watch itself refused (a peer the service does not accept, say): that is why.
            lost(reply.error);
            return;
        } else {
            emit refused(reply.error);
        }
    }
    // Only an unterminated line remains here, so a size over the limit means one line was too
    // long.
    if (m_in.size() > kMaxReplyBytes)
        lost(QStringLiteral("respuesta demasiado larga"));
    else if (!closed.isEmpty())
        lost(closed);
}

void ServiceClient::lost(const QString &why) {
    close();
    emit stateChanged(
        false,
        QStringLiteral("Servicio talvord (%1): no responde (%2); se reintenta").arg(m_path, why));
    m_retry->start();
}

void ServiceClient::requestBand(int min, int max) {
    // Nothing is sent until the watch is confirmed; the caller hears the refusal at once.
    if (!m_watching) {
        emit refused(QStringLiteral("el servicio talvord no responde"));
        return;
    }
    send(setPointsRequest(min, max));
}

} // namespace orvelo
