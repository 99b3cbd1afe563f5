#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace orvelo {

// One end of a Unix stream socket that carries lines, non-blocking and watched by the event
// loop: talvord's side of each peer and the window's side of its line to talvord. Plain
// descriptors, so that neither program needs a network library.
class LineSocket : public QObject {
    Q_OBJECT
public:
    // fd: a connected, non-blocking stream socket, from now on this object's. A line longer
    // than maxLine stops the reading (lineTooLong); more than maxPending bytes waiting to be
    // sent ends the connection.
    LineSocket(int fd, qsizetype maxLine, qsizetype maxPending, QObject *parent = nullptr);
    ~LineSocket() override;

    // A non-blocking stream socket connected to the Unix socket at path, or -errno (a local
    // connect completes at once or fails; a full backlog is EAGAIN).
    static int connectTo(const QString &path);

    int descriptor() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void write(const QByteArray &bytes);
    // At once, with no signal; what is still queued is dropped.
    void close();

signals:
    void lineReceived(const QByteArray &line); // without its end
    void lineTooLong();
    // The other end went, or the socket failed; once, after the lines that came before.
    void closed(const QString &why);

private:
    void onReadable();
    void flush();
    void fail(const QString &why);

    int m_fd;
    qsizetype m_maxLine, m_maxPending;
    QSocketNotifier *m_readable, *m_writable;
    QByteArray m_in, m_out;
    bool m_writeEnded = false; // the other end takes nothing more
};

} // namespace orvelo
