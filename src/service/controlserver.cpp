#include "service/controlserver.h"

#include "service/journal.h"
#include "servicelink/linesocket.h"
#include "station/station.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

namespace {

// A watcher this far behind is let go rather than kept in memory.
constexpr qsizetype kMaxPendingBytes = 64 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ControlServer::ControlServer(Station &station, QObject *parent)
    : QObject(parent), m_station(station) {
    connect(m_station.loop(), &ControlLoop::cycleDone, this, &ControlServer::sendCycle);
}

ControlServer::~ControlServer() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ControlServer::listen(const QString &path, const QString &groupName) {
    if (const struct group *g = ::getgrnam(QFile::encodeName(groupName).constData())) {
        m_group = g->gr_gid;
        m_hasGroup = true;
    }
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (file.size() >= qsizetype(sizeof addr.sun_path))
        return QStringLiteral("ruta demasiado larga");
    std::memcpy(addr.sun_path, file.constData(), static_cast<size_t>(file.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return systemError(errno);
    // A socket left by an earlier run is replaced. Until the chmod the file has the umask's
    // mode; the peer check below stands either way.
    ::unlink(file.constData());
    if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_fd, 16) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        return systemError(error);
    }
    ::chmod(file.constData(), 0660);
    if (m_hasGroup && ::chown(file.constData(), static_cast<uid_t>(-1), m_group) != 0)
        emit message(int(Level::Warning), QStringLiteral("el socket %1 no pasa al grupo %2: %3")
                                              .arg(path, groupName, systemError(errno)));
    m_incoming = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &ControlServer::accept);
    return {};
}

void ControlServer::accept() {
    int fd;
    while ((fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        QString who;
        if (!peerAllowed(fd, m_hasGroup, m_group, &who)) {
            emit message(int(Level::Warning),
                         QStringLiteral("conexión rechazada: %1 no es root ni del grupo").arg(who));
            // Its one line fits the socket's buffer: sent whole, then the peer goes.
            const QByteArray refusal = errorReply(
                QStringLiteral("acceso denegado: hace falta ser root o del grupo del servicio"));
            (void)!::send(fd, refusal.constData(), static_cast<size_t>(refusal.size()),
                          MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        auto *peer = new LineSocket(fd, kMaxRequestBytes, kMaxPendingBytes, this);
        connect(peer, &LineSocket::lineReceived, this,
                [this, peer](const QByteArray &line) { peer->write(answer(peer, line)); });
        connect(peer, &LineSocket::lineTooLong, this, [this, peer] {
            // Longer than any request: refused, and the peer goes (what follows is its tail).
            peer->write(
                errorReply(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes)));
            m_watchers.removeAll(peer);
            peer->close();
            peer->deleteLater();
        });
        connect(peer, &LineSocket::closed, this, [this, peer] {
            m_watchers.removeAll(peer);
            peer->deleteLater();
        });
    }
}

void ControlServer::sendCycle() {
    if (m_watchers.isEmpty())
        return;
    const QByteArray line = statusReply(m_station.status());
    // A copy: a watcher that has stopped reading goes from the list as it is written to.
    for (LineSocket *peer : QList<LineSocket *>(m_watchers))
        peer->write(line);
}

QByteArray ControlServer::answer(LineSocket *peer, const QByteArray &line) {
    const RequestParse parse = parseRequest(line);
    if (!parse.request)
        return errorReply(parse.error);
    if (parse.request->kind == Request::Kind::Watch && !m_watchers.contains(peer))
        m_watchers.append(peer);
    if (parse.request->kind != Request::Kind::SetPoints)
        return statusReply(m_station.status());
    const QString refusal = m_station.requestBand(parse.request->band);
    if (!refusal.isEmpty()) {
        emit message(int(Level::Notice), QStringLiteral("set points rechazados: %1").arg(refusal));
        return errorReply(refusal);
    }
    return bandReply(m_station.loop()->band());
}

} // namespace orvelo
