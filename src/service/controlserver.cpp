#include "controlserver.h"

#include "controlloop.h"
#include "journal.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvelo {

bool peerAllowed(int fd, bool hasGroup, gid_t gid, QString *who) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
        *who = QStringLiteral("desconocido");
        return false;
    }
    *who = QStringLiteral("pid %1 uid %2").arg(cred.pid).arg(cred.uid);
    if (cred.uid == 0)
        return true;
    if (!hasGroup)
        return false;
    if (cred.gid == gid)
        return true;
    // The peer's supplementary groups as they were when it connected.
    std::vector<gid_t> groups(64);
    socklen_t size = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) != 0) {
        if (errno != ERANGE)
            return false;
        groups.resize(size / sizeof(gid_t));
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) != 0)
            return false;
    }
    groups.resize(size / sizeof(gid_t));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

ControlServer::ControlServer(ControlLoop &loop, std::function<ServiceStatus()> status,
                             QObject *parent)
    : QObject(parent), m_loop(loop), m_status(std::move(status)), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::accept);
    connect(&m_loop, &ControlLoop::cycleDone, this, &ControlServer::sendCycle);
}

QString ControlServer::listen(const QString &path, const QString &groupName) {
    if (const struct group *g = ::getgrnam(QFile::encodeName(groupName).constData())) {
        m_group = g->gr_gid;
        m_hasGroup = true;
    }
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption | QLocalServer::GroupAccessOption);
    if (!m_server->listen(path))
        return m_server->errorString();
    // Qt gives the group rwx; read and write is all a client needs.
    ::chmod(QFile::encodeName(path).constData(), 0660);
    if (m_hasGroup &&
        ::chown(QFile::encodeName(path).constData(), static_cast<uid_t>(-1), m_group) != 0)
        emit message(int(Level::Warning),
                     QStringLiteral("el socket %1 no pasa al grupo %2: %3")
                         .arg(path, groupName, QString::fromLocal8Bit(std::strerror(errno))));
    return {};
}

void ControlServer::accept() {
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        QString who;
        if (!peerAllowed(static_cast<int>(peer->socketDescriptor()), m_hasGroup, m_group, &who)) {
            emit message(int(Level::Warning),
                         QStringLiteral("conexión rechazada: %1 no es root ni del grupo").arg(who));
            peer->write(errorReply(QStringLiteral("acceso denegado: hace falta ser root o del "
                                                  "grupo del servicio")));
            peer->disconnectFromServer();
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            continue;
        }
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QObject::destroyed, this, [this, peer] { m_watchers.removeAll(peer); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { serve(peer); });
        serve(peer);
    }
}

void ControlServer::serve(QLocalSocket *peer) {
    while (peer->canReadLine()) {
        QByteArray line = peer->readLine(kMaxRequestBytes + 2);
        if (!line.endsWith('\n')) {
            // Longer than any request: refused, and the peer goes (what follows is its tail).
            peer->write(
                errorReply(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes)));
            peer->disconnectFromServer();
            return;
        }
        line.chop(1);
        peer->write(answer(peer, line));
    }
    if (peer->bytesAvailable() > kMaxRequestBytes) {
        peer->write(
            errorReply(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes)));
        peer->disconnectFromServer();
    }
}

void ControlServer::sendCycle() {
    const QByteArray line = statusReply(m_status());
    for (QLocalSocket *peer : std::as_const(m_watchers)) {
        if (peer->state() != QLocalSocket::ConnectedState)
            continue;
        // A watcher that reads nothing is let go rather than kept in memory.
        if (peer->bytesToWrite() > 64 * 1024)
            peer->abort();
        else
            peer->write(line);
    }
}

QByteArray ControlServer::answer(QLocalSocket *peer, const QByteArray &line) {
    const RequestParse parse = parseRequest(line);
    if (!parse.request)
        return errorReply(parse.error);
    if (parse.request->kind == Request::Kind::Watch && !m_watchers.contains(peer))
        m_watchers.append(peer);
    if (parse.request->kind != Request::Kind::SetPoints)
        return statusReply(m_status());
    const QString refusal = m_loop.applyBand(parse.request->min, parse.request->max);
    if (!refusal.isEmpty()) {
        emit message(int(Level::Notice), QStringLiteral("set points rechazados: %1").arg(refusal));
        return errorReply(refusal);
    }
    return bandReply(m_loop.minSetPoint(), m_loop.maxSetPoint());
}

} // namespace orvelo
