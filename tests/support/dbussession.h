#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

// A D-Bus session bus of the test's own, for the programs it starts (and, through it, the
// accessibility bus that assistive technology reads).
class DBusSession {
public:
    DBusSession() = default;
    ~DBusSession() { stop(); }
    DBusSession(const DBusSession &) = delete;
    DBusSession &operator=(const DBusSession &) = delete;

    // The daemon gets `env`: the services it starts on demand inherit it.
    bool start(const QProcessEnvironment &env) {
        m_daemon.setProcessEnvironment(env);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 20000))
            return false;
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        return !m_address.isEmpty();
    }
    void stop() {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    // `env` with this bus as the session bus.
    QProcessEnvironment environment(QProcessEnvironment env) const {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        return env;
    }

private:
    QProcess m_daemon;
    QString m_address;
};
