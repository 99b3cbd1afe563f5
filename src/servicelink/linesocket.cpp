/*
 * Wraps a connected, non-blocking Unix stream socket as a line channel driven by two event-loop
 * notifiers. The read notifier drains the socket into m_in and emits each newline-ended line.
 * Writes are queued in m_out and sent as far as the socket takes them, and the write notifier is
 * enabled only while bytes remain. close is the one place the descriptor is released, and fail is
 * close followed by closed. A peer that resets while we send ends only the writing side, so lines
 * it sent before going still arrive before closed.
 */
#include "servicelink/linesocket.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvelo {

LineSocket::LineSocket(int fd, qsizetype maxLine, qsizetype maxPending, QObject *parent)
    : QObject(parent), m_fd(fd), m_maxLine(maxLine), m_maxPending(maxPending),
      m_readable(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      m_writable(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
    // Nothing is queued yet, and an idle socket is nearly always writable, so a write notifier
    // left on would fire over and over for nothing.
    m_writable->setEnabled(false);
    connect(m_readable, &QSocketNotifier::activated, this, &LineSocket::onReadable);
    connect(m_writable, &QSocketNotifier::activated, this, &LineSocket::flush);
}

int LineSocket::connectTo(const QString &path) {
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zero-filled and sun_path must keep a terminating zero, so a path of exactly sizeof
    // sun_path bytes is already too long.
    if (file.isEmpty() || file.size() >= qsizetype(sizeof addr.sun_path))
        return file.isEmpty() ? -ENOENT : -ENAMETOOLONG;
    std::memcpy(addr.sun_path, file.constData(), static_cast<size_t>(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -errno;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

LineSocket::~LineSocket() {
    close();
}

void LineSocket::close() {
    // Later calls, including the destructor's after an explicit close, find m_fd at -1 and do
    // nothing.
    if (m_fd < 0)
        return;
    m_readable->setEnabled(false);
    m_writable->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_out.clear();
}

void LineSocket::fail(const QString &why) {
    close();
    emit closed(why);
}

void LineSocket::write(const QByteArray &bytes) {
    // Once the write side has ended after EPIPE or ECONNRESET, writes are dropped without a
    // signal.
    if (m_fd < 0 || m_writeEnded)
        return;
    // The cap counts queued and new bytes together: with maxPending 65536 and 65000 queued, a
    // 600-byte write ends the connection instead of growing the queue.
    if (m_out.size() + bytes.size() > m_maxPending) {
        fail(tr("el otro extremo no lee lo que se le envía"));
        return;
    }
    m_out += bytes;
    flush();
}

void LineSocket::flush() {
    while (m_fd >= 0 && !m_out.isEmpty()) {
        const ssize_t n =
            ::send(m_fd, m_out.constData(), static_cast<size_t>(m_out.size()), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // The socket is full: the loop stops, and the write notifier enabled below resumes the
        // flush when there is room.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // This branch needs reading to still be on; after lineTooLong nothing would read the final
        // lines, so such an error falls through to fail.
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET) && m_readable->isEnabled()) {
            // The other end has gone, maybe with its last lines (a refusal) still to be read
            // here: the reading side tells the end after them.
            m_out.clear();
            m_writeEnded = true;
            break;
        }
        if (n < 0) {
            fail(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // A partial send leaves the unsent tail at the front for the next pass.
        m_out.remove(0, n);
    }
    if (m_fd >= 0)
        m_writable->setEnabled(!m_out.isEmpty());
}

void LineSocket::onReadable() {
    QString ended; // the connection's end, told once the lines before it are handed on
    char buffer[4096];
    // Reading stops once the buffer holds more than maxLine bytes, so it grows by at most one
    // buffer past that.
    while (m_in.size() <= m_maxLine) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // A zero return is the peer's orderly shutdown; any other error ends it with the system's
        // text.
        if (n <= 0) {
            ended = n == 0 ? tr("se ha cerrado la conexión")
                           : QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        m_in.append(buffer, n);
    }
    // A receiver may close or drop this socket from any of the signals.
    const QPointer<LineSocket> alive(this);
    qsizetype end;
    // A newline past maxLine still counts as too long: with maxLine 4, "abcde\n" gives end 5 and
    // is not emitted.
    while ((end = m_in.indexOf('\n')) >= 0 && end <= m_maxLine) {
        const QByteArray line = m_in.left(end);
        m_in.remove(0, end + 1);
        emit lineReceived(line);
        if (!alive || m_fd < 0)
            return;
    }
    // The read notifier stays off and only lineTooLong is emitted; any end found in this pass is
    // not reported.
    if (m_in.size() > m_maxLine) {
        m_readable->setEnabled(false);
        emit lineTooLong();
        return;
    }
    if (!ended.isEmpty())
        fail(ended);
}

} // namespace orvelo
