#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSocketNotifier>
#include <QStringList>
#include <QTest>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The datagram socket systemd would give talvord (NOTIFY_SOCKET), bound by the test. Read as
// each message comes, as the service manager does: the kernel queues only a few
// (net.unix.max_dgram_qlen, 10 by default), and talvord's next one would wait for room.
class NotifySocket {
public:
    explicit NotifySocket(const QString &path) : m_path(path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
            qFatal("bind %s", p.constData());
        m_readable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_readable.get(), &QSocketNotifier::activated, [this] { messages(); });
    }
    ~NotifySocket() {
        m_readable.reset();
        ::close(m_fd);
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

private:
    QString m_path;
    int m_fd = -1;
    QStringList m_got;
    std::unique_ptr<QSocketNotifier> m_readable;
};

// talvord (the build's) started with a config file and a notify socket; its messages go to
// its standard error. maxFiles: its descriptor limit (as prlimit --nofile), 0 to inherit.
inline std::unique_ptr<QProcess> startTalvord(const QString &config, NotifySocket &notify,
                                              rlim_t maxFiles = 0) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
