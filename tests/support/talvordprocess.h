#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// The datagram socket systemd would give talvord (NOTIFY_SOCKET), bound by the test: at a path,
// or in the abstract namespace when the name starts with '@'.
class NotifySocket {
public:
    explicit NotifySocket(const QString &path) : m_path(path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        m_address.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(m_address.sun_path, p.constData(), static_cast<size_t>(p.size()));
        if (abstract())
            m_address.sun_path[0] = '\0';
        m_length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size_t(p.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&m_address), m_length) != 0)
            qFatal("bind %s", p.constData());
    }
    ~NotifySocket() {
        ::close(m_fd);
        for (const int fd : m_fillers)
            ::close(fd);
        if (!abstract())
            QFile::remove(m_path);
    }
    NotifySocket(const NotifySocket &) = delete;
    NotifySocket &operator=(const NotifySocket &) = delete;

    // Every message received so far, in order.
    QStringList messages() {
        char buffer[512];
        ssize_t n;
        while ((n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            m_got << QString::fromUtf8(buffer, n).trimmed();
        return m_got;
    }
    QString path() const { return m_path; }

    // Fills the queue as a manager that has stopped reading leaves it: "FILL" lines from
    // sockets of the test's own until one that has sent nothing yet is refused. (A sender is
    // also refused once its own buffer holds what it sent: only a fresh one tells a full queue.)
    void fillQueue() {
        for (int sent = -1; sent != 0;) {
            m_fillers.push_back(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            for (sent = 0; ::sendto(m_fillers.back(), "FILL", 4, 0,
                                    reinterpret_cast<const sockaddr *>(&m_address), m_length) == 4;)
                ++sent;
            if (errno != EAGAIN)
                qFatal("filling %s: %s", qPrintable(m_path), std::strerror(errno));
        }
    }

private:
    bool abstract() const { return m_path.startsWith(u'@'); }

    QString m_path;
    int m_fd = -1;
    sockaddr_un m_address{};
    socklen_t m_length = 0;
    QStringList m_got;
    std::vector<int> m_fillers;
};

// talvord (the build's) started with a config file and a notify socket; its messages go to
// its standard error. maxFiles: its descriptor limit (as prlimit --nofile), 0 to inherit; env:
// its environment, this process's when empty.
inline std::unique_ptr<QProcess> startTalvord(const QString &config, NotifySocket &notify,
                                              rlim_t maxFiles = 0, QProcessEnvironment env = {}) {
    auto p = std::make_unique<QProcess>();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NOTIFY_SOCKET"), notify.path());
    p->setProcessEnvironment(env);
    if (maxFiles > 0)
        p->setChildProcessModifier([maxFiles] {
            const rlimit limit{maxFiles, maxFiles};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    // In a test rerun as nobody the build's talvord may be out of reach: the test that reran
    // it names a copy nobody can run (reachableByNobody) in ORVELO_TEST_TALVORD.
    p->start(qEnvironmentVariable("ORVELO_TEST_TALVORD", QStringLiteral(TALVORD)),
             {QStringLiteral("--config"), config});
    if (!p->waitForStarted())
        qFatal("talvord does not start");
    return p;
}

// A talvord config at path (whatever its name) with its card (a port-space file), its sensor
// (a file source), its socket and its stored set points, no serial port and no data log; true
// when written.
inline bool writeTalvordConfig(const QString &path, const QString &card, const QString &sensor,
                               const QString &socket, const QString &state) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue("io/device", card);
    ini.setValue("sensor/source", QStringLiteral("file:") + sensor);
    ini.setValue("serial/device", QStringLiteral("/nonexistent/orvelo-test-tty"));
    ini.setValue("log/enabled", false);
    ini.setValue("service/socket", socket);
    ini.setValue("service/state_file", state);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// A talvord's files in a test folder: its card, its sensor, its config, its stored set points
// and its socket. write() makes the config.
struct TalvordFiles {
    explicit TalvordFiles(const QString &dir)
        : card(dir + QStringLiteral("/port")), sensor(dir + QStringLiteral("/temp")),
          config(dir + QStringLiteral("/etc/talvord.ini")),
          state(dir + QStringLiteral("/setpoints")), socket(dir + QStringLiteral("/talvord.sock")) {
    }
    bool write() const { return writeTalvordConfig(config, card, sensor, socket, state); }
    QString card, sensor, config, state, socket;
};
