#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A real pseudo-terminal: the code under test opens path(), the test reads and writes the
// master side.
class Pty {
public:
    Pty() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0)
            qFatal("openpty failed");
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_path = QString::fromLocal8Bit(name);
    }
    ~Pty() { closeMaster(); }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString path() const { return m_path; }
    int master() const { return m_master; }

    // Whether some program has the device side open: with none, the master hangs up.
    bool deviceInUse() const {
        pollfd p{m_master, 0, 0};
        ::poll(&p, 1, 0);
        return !(p.revents & POLLHUP);
    }

    // Whatever has arrived from the program so far.
    QByteArray read() {
        QByteArray out;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }

    // Writes everything, letting the event loop drain the other side when the pty is full.
    void write(QByteArrayView bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_master, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EAGAIN)
                qFatal("write to pty failed");
            else
                QTest::qWait(1);
        }
    }

    // The far end goes away: the program's side sees the line hang up.
    void closeMaster() {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_path;
};

// The UUCP-style lock file the serial port takes for `device` ("/dev/pts/3" locks as
// "LCK..pts_3"), in whichever of the usual lock folders it went to; empty while there is none.
inline QString lockFileOf(QString device) {
    if (device.startsWith(QLatin1String("/dev/")))
        device.remove(0, 5);
    const QString name =
        QStringLiteral("LCK..") + device.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &dir :
         {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QDir::tempPath()})
        if (QFile::exists(dir + QLatin1Char('/') + name))
            return dir + QLatin1Char('/') + name;
    return {};
}
