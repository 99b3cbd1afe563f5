#pragma once

#include "common/latertext.h"
#include "common/requestrate.h"
#include "servicelink/protocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace orvelo {

class Station;
class LineSocket;

// talvord's listening socket, made by ControlServer::openSocket while the process may still
// give it its group (root gives up CAP_CHOWN with every other capability).
struct ListeningSocket {
    int fd = -1; // -1: none, and problem says why
    gid_t group = 0;
    bool hasGroup = false;
    QString problem;   // it cannot listen at all (said before any translator exists)
    LaterText warning; // it listens, but the file could not be given its group
};

// talvord's local socket: a peer is served only when it is root or in the service's group
// (its credentials from the kernel, not only the socket file's mode); each request line is
// checked and answered, and set points go through the station's rules, at most
// BandRequestRate::kPerSecond of them a second. It keeps a bounded number of peers: past it,
// or when the process runs out of descriptors, the one quiet the longest is let go.
class ControlServer : public QObject {
    Q_OBJECT
public:
    // The station must have its loop.
    explicit ControlServer(Station &station, QObject *parent = nullptr);
    ~ControlServer() override;

    // Listens at path, mode 0660, group groupName when it exists. A socket of this user's
    // that nobody listens on (an earlier run's) is replaced; anything else there is left alone
    // and is the problem: a socket another process listens on, another user's socket, or
    // something that is not a socket.
    static ListeningSocket openSocket(const QString &path, const QString &groupName);
    // Serves on it from now on (message() tells its warning, if any).
    void serve(ListeningSocket socket);

signals:
    // For the journal: a peer refused, a band applied or refused.
    void message(int level, const QString &text);

private:
    void accept();
    bool letGoQuietest();
    void refuseOne();
    void drop(LineSocket *peer);
    QByteArray answer(LineSocket *peer, const QByteArray &line);
    void sendCycle();

    Station &m_station;
    int m_fd = -1; // the listening socket
    QSocketNotifier *m_incoming = nullptr;
    QTimer *m_acceptLater;
    gid_t m_group = 0;
    bool m_hasGroup = false;
    qsizetype m_maxPeers = 32;
    // Kept open so that a connection can still be taken and told why it is refused when the
    // process has no descriptor left.
    int m_spare = -1;
    QList<LineSocket *> m_peers; // the one quiet the longest first
    QList<LineSocket *> m_watchers;
    BandRequestRate m_bandRate;
    QElapsedTimer m_lastTooMany; // the last band request refused for the rate
};

// Whether the peer on a connected Unix socket is root or has gid among its groups; who it is
// for the journal.
bool peerAllowed(int fd, bool hasGroup, gid_t gid, QString *who);

} // namespace orvelo
