#pragma once

#include "servicelink/protocol.h"

#include <QObject>
#include <functional>
#include <sys/types.h>

class QSocketNotifier;

namespace orvelo {

class Station;
class LineSocket;

// talvord's local socket: a peer is served only when it is root or in the service's group
// (its credentials from the kernel, not only the socket file's mode); each request line is
// checked and answered, and set points go through the station's rules.
class ControlServer : public QObject {
    Q_OBJECT
public:
    // The station must have its loop.
    explicit ControlServer(Station &station, QObject *parent = nullptr);
    ~ControlServer() override;

    // Listens at path (a socket left there is replaced), mode 0660, group groupName when it
    // exists; a peer must be root or in that group. Empty on success, else the reason.
    QString listen(const QString &path, const QString &groupName);

signals:
    // For the journal: a peer refused, a band applied or refused.
    void message(int level, const QString &text);

private:
    void accept();
    QByteArray answer(LineSocket *peer, const QByteArray &line);
    void sendCycle();

    Station &m_station;
    int m_fd = -1; // the listening socket
    QSocketNotifier *m_incoming = nullptr;
    gid_t m_group = 0;
    bool m_hasGroup = false;
    QList<LineSocket *> m_watchers;
};

// Whether the peer on a connected Unix socket is root or has gid among its groups; who it is
// for the journal.
bool peerAllowed(int fd, bool hasGroup, gid_t gid, QString *who);

} // namespace orvelo
