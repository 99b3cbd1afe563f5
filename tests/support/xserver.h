#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// An X server of the test's own (Xvfb, the display number it picks) for the real programs,
// driven with xdotool as a person would.
class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool start() {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1024x768x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                      // Without it the server resets when its last client leaves, and a
                      // program connecting during the reset fails to start.
                      QStringLiteral("-noreset")});
        if (!QTest::qWaitFor([&] { return m_xvfb.canReadLine(); }, 20000))
            return false;
        m_display = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());
        return true;
    }
    void stop() {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        m_xvfb.waitForFinished();
    }

    QString display() const { return m_display; }

    // The environment for a program shown on this server.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    QString xdotool(const QStringList &args) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window whose title matches, waiting up to a minute (a program starting
    // on a busy machine); empty if none.
    QString waitForWindow(const QString &title) const {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            const QString found =
                xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), title});
            if (!found.isEmpty())
                return found.section(u'\n', 0, 0);
            QTest::qWait(100);
        }
        return {};
    }

    // Every visible window whose title matches, now.
    QStringList windows(const QString &title) const {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), title});
        return found.isEmpty() ? QStringList() : found.split(u'\n');
    }

    // Waits up to a minute until no visible window's title matches; false if one still does.
    bool waitForNoWindow(const QString &title) const {
        return QTest::qWaitFor([&] { return windows(title).isEmpty(); }, 60000);
    }

    // Types a user name and password into talvor's login window and accepts.
    bool logIn(const QString &user, const QString &password) const {
        const QString login = waitForWindow(QStringLiteral("^Orvelo  Login"));
        if (login.isEmpty())
            return false;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), login});
        xdotool({QStringLiteral("type"), user});
        xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
        xdotool({QStringLiteral("type"), password});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return true;
    }

private:
    QProcess m_xvfb;
    QString m_display;
};
