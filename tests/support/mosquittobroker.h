#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// A real mosquitto broker on 127.0.0.1 with a free port and a configuration of the test's
// making, in a temporary folder. No persistence: a restarted broker has forgotten every
// retained message, so whatever is there afterwards was published again.
class MosquittoBroker {
public:
    MosquittoBroker() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            qFatal("no free port");
        m_port = probe.serverPort();
    }
    ~MosquittoBroker() { stop(); }
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    int port() const { return m_port; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Only the users of a password file made with mosquitto_passwd (one call for each user).
    void requirePassword(const QString &user, const QString &password) {
        const QString file = path(QStringLiteral("passwd"));
        const bool first = !QFile::exists(file);
        QStringList args{QStringLiteral("-b")};
        if (first)
            args += QStringLiteral("-c");
        const int rc = QProcess::execute(QStringLiteral("mosquitto_passwd"),
                                         args + QStringList{file, user, password});
        if (rc != 0)
            qFatal("mosquitto_passwd failed");
        m_anonymous = false;
        if (first)
            m_extra += QStringLiteral("password_file %1\n").arg(file);
    }

    // Who may read and write what: an acl_file with these lines.
    void useAcl(const QByteArray &lines) {
        QFile acl(path(QStringLiteral("acl")));
        if (!acl.open(QIODevice::WriteOnly) || acl.write(lines) != lines.size())
            qFatal("cannot write the ACL file");
        m_extra += QStringLiteral("acl_file %1\n").arg(acl.fileName());
    }

    // TLS only, with a server certificate for 127.0.0.1 and localhost signed by a CA made
    // here; caFile() is what a client must trust.
    void requireTls() {
        makeCertificate(QStringLiteral("ca"), {});
        makeCertificate(QStringLiteral("server"), QStringLiteral("ca"));
        m_extra += QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n")
                       .arg(path(QStringLiteral("ca.crt")), path(QStringLiteral("server.crt")),
                            path(QStringLiteral("server.key")));
    }
    QString caFile() const { return path(QStringLiteral("ca.crt")); }
    // Another CA, which signed nothing the broker shows.
    QString otherCaFile() {
        makeCertificate(QStringLiteral("other"), {});
        return path(QStringLiteral("other.crt"));
    }

    bool start() {
        QFile conf(path(QStringLiteral("mosquitto.conf")));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        // As root the broker would drop to the mosquitto user, which cannot read this folder.
        const passwd *pw = ::getpwuid(::geteuid());
        conf.write(QStringLiteral("listener %1 127.0.0.1\npersistence false\nlog_dest stderr\n"
                                  "log_type error\nuser %2\nallow_anonymous %3\n")
                       .arg(m_port)
                       .arg(QString::fromLocal8Bit(pw ? pw->pw_name : "root"),
                            m_anonymous ? QStringLiteral("true") : QStringLiteral("false"))
                       .toUtf8() +
                   m_extra.toUtf8());
        conf.close();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf.fileName()});
        if (!m_process.waitForStarted())
            return false;
        return QTest::qWaitFor(
                   [&] {
                       if (m_process.state() != QProcess::Running)
                           return true;
                       QTcpSocket s;
                       s.connectToHost(QHostAddress::LocalHost, quint16(m_port));
                       return s.waitForConnected(200);
                   },
                   10000) &&
               m_process.state() == QProcess::Running;
    }

    // Ends the broker; `abruptly`: killed, as by a crash or a cable pulled, with no word to its
    // clients (a broker ending properly passes on their last wills first).
    void stop(bool abruptly = false) {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (abruptly)
            m_process.kill();
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // What a subscriber sees on `topic` right after subscribing (the retained messages),
    // as "topic payload" lines, waiting at most `seconds` for `count` of them.
    QStringList retained(const QString &topic, int count, int seconds = 5) const {
        QProcess sub;
        sub.start(QStringLiteral("mosquitto_sub"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(m_port), QStringLiteral("-t"), topic, QStringLiteral("-v"),
                   QStringLiteral("-C"), QString::number(count), QStringLiteral("-W"),
                   QString::number(seconds), QStringLiteral("--retained-only")});
        sub.waitForFinished((seconds + 5) * 1000);
        QStringList lines = QString::fromUtf8(sub.readAllStandardOutput()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        lines.sort();
        return lines;
    }

    // Publishes one message from outside, as any client on the broker could.
    bool publish(const QString &topic, const QByteArray &payload, bool retain = false) const {
        QProcess pub;
        QStringList args{QStringLiteral("-h"),    QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-t"),        topic,
                         QStringLiteral("-s")};
        if (retain)
            args += QStringLiteral("-r");
        pub.start(QStringLiteral("mosquitto_pub"), args);
        pub.write(payload);
        pub.closeWriteChannel();
        return pub.waitForFinished(10000) && pub.exitCode() == 0;
    }

private:
    void makeCertificate(const QString &name, const QString &signer) {
        const QString key = path(name + QStringLiteral(".key"));
        const QString crt = path(name + QStringLiteral(".crt"));
        QStringList args{QStringLiteral("req"),
                         QStringLiteral("-newkey"),
                         QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes"),
                         QStringLiteral("-keyout"),
                         key,
                         QStringLiteral("-days"),
                         QStringLiteral("2"),
                         QStringLiteral("-subj")};
        if (signer.isEmpty()) {
            args += {QStringLiteral("/CN=Orvelo test CA ") + name,
                     QStringLiteral("-x509"),
                     QStringLiteral("-addext"),
                     QStringLiteral("basicConstraints=critical,CA:TRUE"),
                     QStringLiteral("-addext"),
                     QStringLiteral("keyUsage=keyCertSign,cRLSign"),
                     QStringLiteral("-out"),
                     crt};
            run(args);
            return;
        }
        const QString csr = path(name + QStringLiteral(".csr"));
        args += {QStringLiteral("/CN=localhost"), QStringLiteral("-out"), csr};
        run(args);
        const QString ext = path(name + QStringLiteral(".ext"));
        QFile f(ext);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the extension file");
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        f.close();
        run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
             QStringLiteral("-CA"), path(signer + QStringLiteral(".crt")), QStringLiteral("-CAkey"),
             path(signer + QStringLiteral(".key")), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext,
             QStringLiteral("-out"), crt});
    }
    static void run(const QStringList &opensslArgs) {
        QProcess p;
        p.start(QStringLiteral("openssl"), opensslArgs);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            qFatal("openssl failed: %s", p.readAllStandardError().constData());
    }

    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_extra;
    bool m_anonymous = true;
    QProcess m_process;
};
