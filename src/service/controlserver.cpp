#include "service/controlserver.h"

#include "service/journal.h"
#include "servicelink/linesocket.h"
#include "station/station.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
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
        *who = QCoreApplication::translate("orvelo::ControlServer", "desconocido");
        return false;
    }
    *who = QCoreApplication::translate("orvelo::ControlServer", "pid %1 uid %2")
               .arg(cred.pid)
               .arg(cred.uid);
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
// Peers at most: a window or two and a few talvorctl, with room to spare. Fewer under a low
// descriptor limit, so that the state file, the log and the sensor still get theirs.
constexpr rlim_t kMaxPeers = 32;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the socket at file cannot be replaced, or empty when nobody listens on it any more.
QString inUse(const QByteArray &file, const sockaddr_un &addr) {
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0)
        return errno == ENOENT ? QString() : systemError(errno);
    if (!S_ISSOCK(st.st_mode))
        return QStringLiteral("hay algo que no es un socket (no se toca)");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("es un socket de otro usuario (uid %1; no se toca)").arg(st.st_uid);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return systemError(errno);
    const int connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    const int error = errno;
    ::close(probe);
    if (connected == 0 || error == EAGAIN)
        return QStringLiteral("otro proceso escucha ya en él");
    if (error != ECONNREFUSED)
        return systemError(error);
    return {}; // left by a run that has ended
}

} // namespace

ControlServer::ControlServer(Station &station, QObject *parent)
    : QObject(parent), m_station(station), m_acceptLater(new QTimer(this)) {
    connect(m_station.loop(), &ControlLoop::cycleDone, this, &ControlServer::sendCycle);
    m_acceptLater->setSingleShot(true);
    m_acceptLater->setInterval(250);
    connect(m_acceptLater, &QTimer::timeout, this, [this] {
        m_incoming->setEnabled(true);
        accept();
    });
}

ControlServer::~ControlServer() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_spare >= 0)
        ::close(m_spare);
}

ListeningSocket ControlServer::openSocket(const QString &path, const QString &groupName) {
    ListeningSocket s;
    if (const struct group *g = ::getgrnam(QFile::encodeName(groupName).constData())) {
        s.group = g->gr_gid;
        s.hasGroup = true;
    }
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (file.isEmpty() || file.size() >= qsizetype(sizeof addr.sun_path)) {
        s.problem =
            file.isEmpty() ? QStringLiteral("ruta vacía") : QStringLiteral("ruta demasiado larga");
        return s;
    }
    std::memcpy(addr.sun_path, file.constData(), static_cast<size_t>(file.size()));
    if (s.problem = inUse(file, addr); !s.problem.isEmpty())
        return s;
    // Until the chmod the file has the umask's mode; the peer check stands either way.
    ::unlink(file.constData());
    s.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0 || ::bind(s.fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(s.fd, 16) != 0) {
        s.problem = systemError(errno);
        if (s.fd >= 0)
            ::close(s.fd);
        s.fd = -1;
        return s;
    }
    ::chmod(file.constData(), 0660);
    // Said once the service runs, in the language installed then.
    if (s.hasGroup && ::chown(file.constData(), static_cast<uid_t>(-1), s.group) != 0)
        s.warning = LaterText([path, groupName, reason = systemError(errno)] {
            return tr("el socket %1 no pasa al grupo %2: %3").arg(path, groupName, reason);
        });
    return s;
}

void ControlServer::serve(ListeningSocket socket) {
    m_fd = socket.fd;
    m_group = socket.group;
    m_hasGroup = socket.hasGroup;
    if (!socket.warning.isEmpty())
        emit message(int(Level::Warning), socket.warning);
    if (m_fd < 0)
        return;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        m_maxPeers = qsizetype(std::clamp<rlim_t>(files.rlim_cur / 4, 1, kMaxPeers));
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    m_incoming = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &ControlServer::accept);
}

void ControlServer::drop(LineSocket *peer) {
    m_peers.removeAll(peer);
    m_watchers.removeAll(peer);
    peer->close();
    peer->deleteLater(); // possibly inside one of its signals
}

bool ControlServer::letGoQuietest() {
    if (m_peers.isEmpty())
        return false;
    // One that only asked goes before a window that watches.
    const auto idle = std::find_if(m_peers.cbegin(), m_peers.cend(),
                                   [this](LineSocket *p) { return !m_watchers.contains(p); });
    drop(idle != m_peers.cend() ? *idle : m_peers.first());
    return true;
}

// No descriptor left and no peer to let go: the spare one takes the connection to say why
// it goes; without it, the listener rests a moment rather than being woken again at once.
void ControlServer::refuseOne() {
    if (m_spare < 0) {
        m_incoming->setEnabled(false);
        m_acceptLater->start();
        return;
    }
    ::close(m_spare);
    if (const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); fd >= 0) {
        const QByteArray refusal =
            errorReply(QStringLiteral("demasiadas conexiones: el servicio no tiene descriptores"));
        (void)!::send(fd, refusal.constData(), static_cast<size_t>(refusal.size()), MSG_NOSIGNAL);
        ::close(fd);
    }
    m_spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void ControlServer::accept() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error == EMFILE || error == ENFILE) {
                // A peer let go gives its descriptor to the new one.
                if (!letGoQuietest())
                    refuseOne();
                if (m_incoming->isEnabled())
                    continue;
            }
            return; // EAGAIN: none waiting
        }
        QString who;
        if (!peerAllowed(fd, m_hasGroup, m_group, &who)) {
            emit message(int(Level::Warning),
                         tr("conexión rechazada: %1 no es root ni del grupo").arg(who));
            // Its one line fits the socket's buffer: sent whole, then the peer goes.
            const QByteArray refusal = errorReply(
                QStringLiteral("acceso denegado: hace falta ser root o del grupo del servicio"));
            (void)!::send(fd, refusal.constData(), static_cast<size_t>(refusal.size()),
                          MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        if (m_peers.size() >= m_maxPeers)
            letGoQuietest();
        auto *peer = new LineSocket(fd, kMaxRequestBytes, kMaxPendingBytes, this);
        m_peers.append(peer);
        connect(peer, &LineSocket::lineReceived, this, [this, peer](const QByteArray &line) {
            m_peers.move(m_peers.indexOf(peer), m_peers.size() - 1);
            peer->write(answer(peer, line));
        });
        connect(peer, &LineSocket::lineTooLong, this, [this, peer] {
            // Longer than any request: refused, and the peer goes (what follows is its tail).
            peer->write(
                errorReply(QStringLiteral("petición de más de %1 bytes").arg(kMaxRequestBytes)));
            drop(peer);
        });
        connect(peer, &LineSocket::closed, this, [this, peer] { drop(peer); });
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
    if (!m_bandRate.admit()) {
        // Said once for a run of them, not once for each.
        if (!m_lastTooMany.isValid() || m_lastTooMany.elapsed() > 2000)
            emit message(int(Level::Warning),
                         tr("más de %1 peticiones de set points por segundo en el socket: se "
                            "rechazan las demás mientras sigan llegando")
                             .arg(BandRequestRate::kPerSecond));
        m_lastTooMany.start();
        return errorReply(BandRequestRate::refusal());
    }
    QString shown;
    const QString refusal = m_station.requestBand(parse.request->band, &shown);
    if (!refusal.isEmpty()) {
        emit message(int(Level::Notice), tr("set points rechazados: %1").arg(shown));
        return errorReply(refusal);
    }
    return bandReply(m_station.loop()->band());
}

} // namespace orvelo
