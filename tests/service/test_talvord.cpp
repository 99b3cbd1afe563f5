// talvord end to end: the real program under a notify socket that the test binds, with a
// file for its card and a file for its sensor; talvorctl and raw requests on its socket.
#include "support/asnobody.h"
#include "support/filebytes.h"
#include "support/mosquittobroker.h"
#include "support/processcpu.h"
#include "support/talvordprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kPortB = 0x105;
constexpr qint64 kControl = 0x107;

} // namespace

class TestTalvord : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    const TalvordFiles files{dir.path()};
    const QString card = files.card, sensor = files.sensor, config = files.config,
                  state = files.state, socket = files.socket;

    void setSensor(const QByteArray &celsius) { writeAll(sensor, celsius + "\n"); }
    int portB() { return static_cast<quint8>(readAll(card).at(kPortB)); }

    std::unique_ptr<QProcess> start(NotifySocket &notify) { return startTalvord(config, notify); }
    static void waitReady(NotifySocket &notify) {
        QTRY_VERIFY_WITH_TIMEOUT(notify.messages().contains(QStringLiteral("READY=1")), 10000);
    }
    // talvorctl's exit code, output and errors.
    struct Ctl {
        int code;
        QString out, err;
    };
    Ctl ctl(QStringList args, QStringList prefix = {}) {
        QProcess p;
        // As in startTalvord: a rerun as nobody gets a copy it can reach.
        QString program = qEnvironmentVariable("ORVELO_TEST_TALVORCTL", QStringLiteral(TALVORCTL));
        args = QStringList{QStringLiteral("--socket"), socket} + args;
        if (!prefix.isEmpty()) {
            args.prepend(reachableByNobody(program)); // the prefix runs it as nobody
            program = prefix.takeFirst();
            args = prefix + args;
        }
        p.start(program, args);
        p.waitForFinished(10000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static void stop(QProcess &p) {
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
    }
    // One request line on a fresh connection, and the reply line.
    QByteArray ask(const QByteArray &line) {
        QLocalSocket s;
        s.connectToServer(socket);
        if (!s.waitForConnected(3000))
            return "<no connection>";
        s.write(line);
        while (!s.canReadLine())
            if (!s.waitForReadyRead(3000))
                return "<no reply>";
        return s.readLine().trimmed();
    }
    // A connection to talvord's socket left idle, a full backlog waited out; -1 if none.
    int connectIdle() {
        QElapsedTimer trying;
        trying.start();
        const QByteArray path = QFile::encodeName(socket);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
        while (trying.elapsed() < 20000) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
                return fd;
            const int error = errno;
            ::close(fd);
            if (error != EAGAIN)
                return -1;
            QTest::qWait(10);
        }
        return -1;
    }
    // A stand-in for talvord at path: each request gets answer (empty: closed unanswered).
    static bool answerEachRequest(QLocalServer &standIn, const QString &path,
                                  const QByteArray &answer) {
        QFile::remove(path);
        if (!standIn.listen(path))
            return false;
        connect(&standIn, &QLocalServer::newConnection, &standIn, [&standIn, answer] {
            QLocalSocket *peer = standIn.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, peer, [peer, answer] {
                if (!peer->canReadLine())
                    return;
                if (!answer.isEmpty())
                    peer->write(answer + '\n');
                peer->disconnectFromServer();
            });
        });
        return true;
    }

    // ask() on a plain socket: the reply line even when talvord has closed the connection
    // before the request is written (a refusal does not wait for one).
    QByteArray askPlain(const QByteArray &line, int waitMs = 3000) {
        const int fd = connectIdle();
        if (fd < 0)
            return "<no connection>";
        (void)!::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
        QByteArray got;
        char buffer[512];
        pollfd readable{fd, POLLIN, 0};
        while (!got.contains('\n') && ::poll(&readable, 1, waitMs) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        ::close(fd);
        return got.isEmpty() ? QByteArray("<no reply>") : got.left(got.indexOf('\n'));
    }
    static qsizetype watchdogs(NotifySocket &notify) {
        return notify.messages().count(QStringLiteral("WATCHDOG=1"));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(files.write());
    }
    void init() {
        writeAll(card, QByteArray(0x108, '\xff'));
        QFile::remove(state);
        setSensor("60");
    }

    // Ready once port B has been written; the watchdog from every cycle; the card follows
    // the source; a missing state file is said at warning level.
    void readyThenWatchdogEachCycle() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify1")));
        auto p = start(notify);
        waitReady(notify);
        // Written before it says so (0: the first read has not ended yet), then the reading's code.
        QCOMPARE(static_cast<quint8>(readAll(card).at(kControl)), quint8(0x90));
        QVERIFY(portB() == 0 || portB() == 1);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, 5000); // 60 °C over the factory band's 52
        QCOMPARE(notify.messages().first(), QStringLiteral("READY=1"));
        QTRY_VERIFY_WITH_TIMEOUT(notify.messages().count(QStringLiteral("WATCHDOG=1")) >= 3, 8000);
        setSensor("10");
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 0, 5000);
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("<4>sin set points guardados en ") + state),
                 qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("<6>en marcha")), qPrintable(err));
    }

    // A band set with talvorctl is stored at once and is the band after a kill -9.
    void setPointsSurviveKill() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify2")));
        auto p = start(notify);
        waitReady(notify);
        Ctl c = ctl({QStringLiteral("set-points"), QStringLiteral("20"), QStringLiteral("30")});
        QCOMPARE(c.code, 0);
        QVERIFY2(c.out.contains(QStringLiteral("mínimo 20 °C, máximo 30 °C")), qPrintable(c.out));
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n"));
        // Refused: nothing changes, the reason comes back.
        c = ctl({QStringLiteral("set-points"), QStringLiteral("30"), QStringLiteral("30")});
        QCOMPARE(c.code, 1);
        QVERIFY2(c.err.contains(QStringLiteral("por debajo del máximo")), qPrintable(c.err));
        c = ctl({QStringLiteral("set-points"), QStringLiteral("21"), QStringLiteral("30")});
        QCOMPARE(c.code, 1);
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n"));

        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished();
        writeAll(card, QByteArray(0x108, '\xff'));
        setSensor("33"); // over 30 + 2: code 1 only with the stored band
        NotifySocket again(dir.filePath(QStringLiteral("notify3")));
        p = start(again);
        waitReady(again);
        QCOMPARE(static_cast<quint8>(readAll(card).at(kControl)), quint8(0x90));
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, 5000);
        c = ctl({QStringLiteral("status")});
        QCOMPARE(c.code, 0);
        QVERIFY2(c.out.contains(QStringLiteral("Set points: mínimo 20 °C, máximo 30 °C")) &&
                     c.out.contains(QStringLiteral("Temperatura: 33 °C")) &&
                     c.out.contains(QStringLiteral("Salida (puerto B): 1")) &&
                     c.out.contains(sensor),
                 qPrintable(c.out));
        stop(*p);
    }

    // control/mode=pid: with a band of 20 to 30 the target is 25; kp 20 %/°C, no integral, a
    // window of 5 s. The data log gives the code of every cycle: the share's seconds of heat or
    // cool at the start of each window, then 0; port B goes through both.
    void pidTimeProportioned_data() {
        QTest::addColumn<QByteArray>("reading");
        QTest::addColumn<QString>("window"); // one code a cycle
        QTest::addColumn<int>("on");         // the code port B shows in the window's first part
        QTest::newRow("40 % heat") << QByteArray("23") << "22000" << 2;
        QTest::newRow("-40 % cool") << QByteArray("27") << "11000" << 1;
    }
    void pidTimeProportioned() {
        QFETCH(QByteArray, reading);
        QFETCH(QString, window);
        QFETCH(int, on);
        const QString logs = dir.filePath(QStringLiteral("pidlog"));
        QDir(logs).removeRecursively();
        QVERIFY(QDir().mkpath(logs));
        const QString pidConfig = dir.filePath(QStringLiteral("etc/pid.ini"));
        QVERIFY(writeTalvordConfig(pidConfig, card, sensor, socket, state));
        {
            QSettings ini(pidConfig, QSettings::IniFormat);
            ini.setValue("control/mode", "pid");
            ini.setValue("pid/kp", 20);
            ini.setValue("pid/ti_s", 0);
            ini.setValue("pid/cycle_s", 5);
            ini.setValue("log/enabled", true);
            ini.setValue("log/folder", logs);
            ini.setValue("sensor/stale_s", 3600); // the file is written once
        }
        writeAll(state, "min=20\nmax=30\n");
        setSensor(reading);
        NotifySocket notify(dir.filePath(QStringLiteral("notify-pid")));
        auto p = startTalvord(pidConfig, notify);
        waitReady(notify);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), on, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), on, 10000);
        // Three whole windows of good readings in the log, whatever the phase it starts in.
        const auto codes = [&] {
            QString got;
            for (const QString &name :
                 QDir(logs).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
                for (const QByteArray &line : readAll(logs + u'/' + name).split('\n'))
                    if (line.contains(",good,"))
                        got += QString::fromLatin1(line.split(',').last());
            return got;
        };
        QTRY_VERIFY_WITH_TIMEOUT(codes().size() >= 16, 30000);
        // talvorctl and the socket say the mode, the target and the share.
        const Ctl c = ctl({QStringLiteral("status")});
        QCOMPARE(c.code, 0);
        QVERIFY2(c.out.contains(QStringLiteral("Control: PID, objetivo 25.0 °C, salida %1 %")
                                    .arg(on == 2 ? 40 : -40)),
                 qPrintable(c.out));
        QVERIFY2(ask(R"({"cmd":"status"})"
                     "\n")
                     .contains(R"("mode":"pid")"),
                 "the status names the mode");
        stop(*p);
        const QString got = codes();
        QVERIFY2(window.repeated(got.size() / window.size() + 2).contains(got), qPrintable(got));
    }

    // A control setting that is not allowed is named in the journal and port B stays 0, though
    // the reading is far below the band; pid/* count only in pid mode.
    void badControlSettings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("named"); // empty: taken as it is, port B drives
        QTest::newRow("mode") << "control/mode"
                              << "pi"
                              << "pi"
                              << "control/mode = «pi»: no es band ni pid";
        QTest::newRow("kp zero") << "pid/kp"
                                 << "0"
                                 << "pid"
                                 << "pid/kp = «0»: fuera de 0.01 a 10000";
        QTest::newRow("ti not a number") << "pid/ti_s"
                                         << "dos"
                                         << "pid"
                                         << "pid/ti_s = «dos»: no es un número";
        QTest::newRow("td negative") << "pid/td_s"
                                     << "-1"
                                     << "pid"
                                     << "pid/td_s = «-1»: fuera de 0 a 86400";
        QTest::newRow("cycle too short") << "pid/cycle_s"
                                         << "1"
                                         << "pid"
                                         << "pid/cycle_s = «1»: fuera de 2 a 600";
        QTest::newRow("cycle not whole") << "pid/cycle_s"
                                         << "2.5"
                                         << "pid"
                                         << "pid/cycle_s = «2.5»: no es un número entero";
        QTest::newRow("pid terms unused in band mode") << "pid/kp"
                                                       << "0"
                                                       << "band"
                                                       << "";
    }
    void badControlSettings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, mode);
        QFETCH(QString, named);
        const QString badConfig = dir.filePath(QStringLiteral("etc/bad.ini"));
        QFile::remove(badConfig);
        QVERIFY(writeTalvordConfig(badConfig, card, sensor, socket, state));
        {
            QSettings ini(badConfig, QSettings::IniFormat);
            ini.setValue("control/mode", mode);
            ini.setValue(key, value);
        }
        writeAll(state, "min=20\nmax=30\n");
        setSensor("10"); // below the band: 2 in either law
        NotifySocket notify(dir.filePath(QStringLiteral("notify-bad")));
        auto p = startTalvord(badConfig, notify);
        waitReady(notify);
        if (named.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(portB(), 2, 10000);
            // The band law's status is as it always was.
            const QByteArray status = ask(R"({"cmd":"status"})"
                                          "\n");
            QVERIFY2(status.contains(R"("output":)") && !status.contains("mode"),
                     status.constData());
            stop(*p);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(watchdogs(notify) >= 3, 10000);
        QCOMPARE(portB(), 0);
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(
            err.contains(QStringLiteral("<3>%1: %2: el puerto B queda en 0").arg(badConfig, named)),
            qPrintable(err));
    }

    // A band that cannot be stored is refused with the reason, and the band in force and the
    // stored one stay: taken, a restart (or a power cut, when the folder cannot be synced after
    // the rename) would quietly bring back the old one. talvord has no capability left, so
    // even as root the folder's mode holds.
    void bandThatCannotBeStoredIsRefused_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("mode"); // 0: it is not there
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("band"); // in force before and after
        QTest::newRow("no folder") << "no/such/folder" << 0 << "No such file or directory"
                                   << "mínimo -70 °C, máximo 50 °C";
        QTest::newRow("a folder that cannot be read, so not synced")
            << "unreadable" << 0300 << "no se puede abrir la carpeta %1: Permission denied"
            << "mínimo 20 °C, máximo 30 °C";
    }
    void bandThatCannotBeStoredIsRefused() {
        QFETCH(QString, folder);
        QFETCH(int, mode);
        QFETCH(QString, reason);
        QFETCH(QString, band);
        folder = dir.filePath(folder);
        const QString there = folder + QStringLiteral("/setpoints");
        if (mode != 0) {
            QVERIFY(QDir().mkpath(folder));
            writeAll(there, "min=20\nmax=30\n");
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        QSettings(config, QSettings::IniFormat).setValue("service/state_file", there);
        NotifySocket notify(dir.filePath(QStringLiteral("notify-nowhere")));
        auto p = start(notify);
        waitReady(notify);
        const Ctl c =
            ctl({QStringLiteral("set-points"), QStringLiteral("-20"), QStringLiteral("30")});
        const Ctl status = ctl({QStringLiteral("status")});
        stop(*p);
        QSettings(config, QSettings::IniFormat).setValue("service/state_file", state);
        if (mode != 0)
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QCOMPARE(c.code, 1);
        QVERIFY2(c.err.contains(QStringLiteral("no se puede guardar la banda en ") + there) &&
                     c.err.contains(reason.replace(QStringLiteral("%1"), folder)),
                 qPrintable(c.err));
        QVERIFY2(status.out.contains(QStringLiteral("Set points: ") + band),
                 qPrintable(status.out));
        if (mode != 0) {
            QCOMPARE(readAll(there), QByteArray("min=20\nmax=30\n"));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("setpoints")});
        }
    }

    // A state file that is not a stored band starts the factory band and says why; a FIFO is
    // not opened to read (that would wait for a writer for good).
    void damagedStateFile_data() {
        QTest::addColumn<QByteArray>("text"); // empty: a FIFO
        QTest::addColumn<QString>("problem");
        QTest::newRow("cut short") << QByteArray("min=-60\nmax=-4") << "está cortado";
        QTest::newRow("fifo") << QByteArray() << "FIFO";
    }
    void damagedStateFile() {
        QFETCH(QByteArray, text);
        QFETCH(QString, problem);
        if (text.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(state).constData(), 0600), 0);
        else
            writeAll(state, text);
        NotifySocket notify(dir.filePath(QStringLiteral("notify-damaged")));
        auto p = start(notify);
        waitReady(notify);
        const Ctl status = ctl({QStringLiteral("status")});
        QVERIFY2(status.out.contains(QStringLiteral("Set points: mínimo -70 °C, máximo 50 °C")),
                 qPrintable(status.out));
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("<4>sin set points guardados en ") + state) &&
                     err.contains(problem),
                 qPrintable(err));
        QFile::remove(state);
    }

    void sigtermWritesZero() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify4")));
        auto p = start(notify);
        waitReady(notify);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, 5000);
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(portB(), 0);
    }

    // The simulated enclosure, driven by the service's own outputs, as its data log shows it:
    // each second the reading rises after a code 2 and falls after a 0; the heater goes off
    // once the enclosure is warm enough and back on once it has cooled. A fast enclosure (τ
    // 20 s, no dead time nor noise, so every change has a sign) and a band above its ambient.
    void enclosureFollowsTheOutputs() {
        const QString logFolder = dir.filePath(QStringLiteral("enclosure-log"));
        QVERIFY(QDir().mkpath(logFolder));
        const QStringList keys{"sensor/source",
                               "sensor/enclosure/time_constant_s",
                               "sensor/enclosure/dead_time_s",
                               "sensor/enclosure/noise_c",
                               "log/enabled",
                               "log/folder"};
        const QStringList values{"enclosure", "20", "0", "0", "true", logFolder};
        {
            QSettings ini(config, QSettings::IniFormat);
            for (qsizetype i = 0; i < keys.size(); ++i)
                ini.setValue(keys[i], values[i]);
        }
        writeAll(state, "min=30\nmax=50\n"); // heat below 32
        NotifySocket notify(dir.filePath(QStringLiteral("notify-enclosure")));
        auto p = start(notify);
        waitReady(notify);

        // time_utc,temp_c,quality,min_c,max_c,output
        struct Line {
            double reading;
            int output;
        };
        const auto lines = [&] {
            QList<Line> out;
            const QStringList files =
                QDir(logFolder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
            for (const QString &file : files)
                for (const QByteArray &line : readAll(logFolder + u'/' + file).split('\n')) {
                    const QList<QByteArray> f = line.split(',');
                    if (f.size() == 6 && f[2] == "good")
                        out.append({f[1].toDouble(), f[5].toInt()});
                }
            return out;
        };
        const auto outputs = [](const QList<Line> &ls) {
            QString s;
            for (const Line &l : ls)
                s += QString::number(l.output);
            return s;
        };
        static const QRegularExpression onOffOn(QStringLiteral("^2+0+2"));
        QTRY_VERIFY_WITH_TIMEOUT(onOffOn.match(outputs(lines())).hasMatch(), 30000);
        const Ctl status = ctl({QStringLiteral("status")});
        stop(*p);
        {
            QSettings ini(config, QSettings::IniFormat);
            for (const QString &key : keys)
                ini.remove(key);
        }
        files.write();

        const QList<Line> got = lines();
        QVERIFY(got.first().reading > 20); // heated since the start's own code 2
        for (qsizetype i = 1; i < got.size(); ++i) {
            const double change = got[i].reading - got[i - 1].reading;
            QVERIFY2(got[i - 1].output == 2 ? change > 0 : got[i - 1].output == 0 && change < 0,
                     qPrintable(QStringLiteral("line %1: %2 after %3 with output %4")
                                    .arg(i)
                                    .arg(got[i].reading)
                                    .arg(got[i - 1].reading)
                                    .arg(got[i - 1].output)));
        }
        for (const Line &line : got) // the band's law on the enclosure's reading
            QCOMPARE(line.output == 0, line.reading >= 31.5);
        QVERIFY2(status.out.contains(QStringLiteral("Sensor recinto simulado: ")),
                 qPrintable(status.out));
    }

    // A manager that has stopped reading (its queue full, before talvord starts and again
    // before SIGTERM) holds neither the cycle, nor the socket, nor the exit: what cannot go is
    // dropped, and the READY=1 it missed goes once there is room.
    void notifyQueueFull_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a path") << dir.filePath(QStringLiteral("notify-full"));
        QTest::newRow("an abstract name")
            << QStringLiteral("@orvelo-test-notify-%1").arg(QCoreApplication::applicationPid());
    }
    void notifyQueueFull() {
        QFETCH(QString, name);
        NotifySocket notify(name);
        notify.fillQueue();
        auto p = start(notify);
        // Its cycles go on (port B follows the reading) and its socket answers.
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, 20000);
        const QByteArray reply = askPlain("{\"cmd\":\"status\"}\n", 20000);
        QVERIFY2(reply.contains("\"ok\":true"), reply.constData());
        // Its cycles, as a window that watches sees them.
        QLocalSocket watch;
        watch.connectToServer(socket);
        QVERIFY(watch.waitForConnected(3000));
        watch.write("{\"cmd\":\"watch\"}\n");
        QByteArray lines;
        QTRY_VERIFY_WITH_TIMEOUT((lines += watch.readAll()).count('\n') >= 6, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(notify.messages().contains(QStringLiteral("READY=1")), 10000);

        notify.fillQueue();
        const qsizetype before = lines.count('\n');
        QTRY_VERIFY_WITH_TIMEOUT((lines += watch.readAll()).count('\n') >= before + 3, 30000);
        QCOMPARE(ctl({QStringLiteral("status")}).code, 0);
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        QCOMPARE(portB(), 0);
    }

    // Every request is checked; a bad one gets an error reply and the service goes on.
    void badRequests() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify5")));
        auto p = start(notify);
        waitReady(notify);
        const QList<QPair<QByteArray, QByteArray>> cases{
            {"not json\n", "no es JSON"},
            {"[1,2]\n", "no es un objeto"},
            {"{}\n", "falta \\\"cmd\\\""},
            {"{\"cmd\":7}\n", "falta \\\"cmd\\\""},
            {"{\"cmd\":\"reboot\"}\n", "orden desconocida"},
            {"{\"cmd\":\"status\",\"x\":1}\n", "campo desconocido"},
            {"{\"cmd\":\"set-points\",\"min\":\"20\",\"max\":30}\n", "falta \\\"min\\\""},
            {"{\"cmd\":\"set-points\",\"max\":30}\n", "falta \\\"min\\\""},
            {"{\"cmd\":\"set-points\",\"min\":20,\"max\":1e308}\n", "no es un valor de la escala"},
            // JSON would keep the last one: -100, out of the band's scale altogether.
            {"{\"cmd\":\"set-points\",\"min\":20,\"max\":30,\"min\":-100}\n",
             "campo repetido «min»"},
            {"{\"cmd\":\"set-points\",\"min\":20,\"\\u006dax\":40,\"max\":30}\n",
             "campo repetido «max»"},
            {QByteArray(5000, 'x') + "\n", "de más de 1024 bytes"},
            {QByteArray(5000, 'x'), "de más de 1024 bytes"}, // no line end at all
        };
        for (const auto &[request, error] : cases) {
            const QByteArray reply = ask(request);
            QVERIFY2(reply.startsWith("{\"error\":") && reply.contains(error) &&
                         reply.contains("\"ok\":false"),
                     reply.constData());
        }
        QVERIFY(!QFile::exists(state)); // no band taken from any of them
        // Two requests in one write get two replies; the service is still there.
        QLocalSocket s;
        s.connectToServer(socket);
        QVERIFY(s.waitForConnected(3000));
        s.write("{\"cmd\":\"status\"}\n{\"cmd\":\"set-points\",\"min\":-10,\"max\":10}\n");
        QByteArray got;
        QTRY_VERIFY((got += s.readAll()).count('\n') == 2);
        QVERIFY2(got.split('\n').at(1) == "{\"max\":10,\"min\":-10,\"ok\":true}", got.constData());
        QCOMPARE(p->state(), QProcess::Running);
        stop(*p);
    }

    // With mqtt/accept_set_points a band from the broker is taken and stored as one from
    // talvorctl, and answered; a refused one changes nothing.
    void setPointsFromTheBrokerAreStored() {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        {
            QSettings ini(config, QSettings::IniFormat);
            ini.setValue("mqtt/host", QStringLiteral("127.0.0.1"));
            ini.setValue("mqtt/port", broker.port());
            ini.setValue("mqtt/topic", QStringLiteral("planta/d1"));
            ini.setValue("mqtt/accept_set_points", true);
        }
        NotifySocket notify(dir.filePath(QStringLiteral("notify7")));
        auto p = start(notify);
        waitReady(notify);
        QTRY_COMPARE_WITH_TIMEOUT(broker.retained(QStringLiteral("planta/d1/status"), 1),
                                  QStringList{QStringLiteral("planta/d1/status online")}, 20000);
        // A cycle has been published: a band taken now shows in the state before its answer.
        QTRY_VERIFY_WITH_TIMEOUT(!broker.retained(QStringLiteral("planta/d1/state"), 1).isEmpty(),
                                 20000);

        // The answers, from a subscriber known to be listening before anything is asked.
        QProcess sub;
        sub.start(QStringLiteral("mosquitto_sub"),
                  {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                   QString::number(broker.port()), QStringLiteral("-v"), QStringLiteral("-t"),
                   QStringLiteral("planta/d1/set_points/result"), QStringLiteral("-t"),
                   QStringLiteral("probe")});
        QByteArray out;
        const auto heard = [&](const QByteArray &line) {
            out += sub.readAllStandardOutput();
            return out.contains(line + '\n');
        };
        QTRY_VERIFY_WITH_TIMEOUT(broker.publish(QStringLiteral("probe"), "x") && heard("probe x"),
                                 10000);

        const QString set = QStringLiteral("planta/d1/set_points/set");
        QVERIFY(broker.publish(set, R"({"min_c":20,"max_c":30})"));
        QTRY_VERIFY_WITH_TIMEOUT(
            heard(R"(planta/d1/set_points/result {"result":"accepted","min_c":20,"max_c":30})"),
            20000);
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n"));
        QVERIFY2(broker.retained(QStringLiteral("planta/d1/state"), 1)
                     .value(0)
                     .startsWith(QStringLiteral(R"(planta/d1/state {"min_c":20,"max_c":30,)")),
                 qPrintable(broker.retained(QStringLiteral("planta/d1/state"), 1).join(u' ')));

        QVERIFY(broker.publish(set, R"({"min_c":21,"max_c":30})"));
        QTRY_VERIFY_WITH_TIMEOUT(
            heard(R"(planta/d1/set_points/result {"result":"refused","reason":"el mínimo (21) )"
                  R"(no es un valor de la escala: grados enteros pares de -100 a 100",)"
                  R"("min_c":20,"max_c":30})"),
            20000);
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n"));
        QVERIFY(broker.publish(set, R"({"min_c":-20,"max_c":30,"min_c":-100})"));
        QTRY_VERIFY_WITH_TIMEOUT(
            heard(R"(planta/d1/set_points/result {"result":"refused",)"
                  R"("reason":"campo repetido «min_c»","min_c":20,"max_c":30})"),
            20000);
        QCOMPARE(readAll(state), QByteArray("min=20\nmax=30\n"));
        sub.kill();
        sub.waitForFinished();
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("<5>set points: mínimo 20, máximo 30")),
                 qPrintable(err));

        QSettings ini(config, QSettings::IniFormat);
        ini.remove(QStringLiteral("mqtt"));
    }

    // The socket's file admits the group only, and the service checks the peer itself: with
    // the file opened to all, an ordinary user is still refused.
    void refusedPeer() {
        if (::geteuid() != 0)
            QSKIP("needs root to run talvorctl as another user");
        NotifySocket notify(dir.filePath(QStringLiteral("notify6")));
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        auto p = start(notify);
        waitReady(notify);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(socket).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0660));
        QCOMPARE(ctl({QStringLiteral("status")}).code, 0); // root
        ::chmod(QFile::encodeName(socket).constData(), 0666);
        const Ctl c = ctl({QStringLiteral("set-points"), QStringLiteral("0"), QStringLiteral("10")},
                          {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                           QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")});
        QCOMPARE(c.code, 1);
        QVERIFY2(c.err.contains(QStringLiteral("acceso denegado")), qPrintable(c.err));
        QVERIFY(!QFile::exists(state)); // nothing applied
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("<4>conexión rechazada")), qPrintable(err));
    }

    // Idle connections beyond the service's cap and beyond the descriptors the process may
    // have: the one quiet the longest goes, a new talvorctl is still answered, and nothing
    // spins (the accept loop once went round with EMFILE, 3.8 s of CPU in 5 s).
    void idleConnections_data() {
        QTest::addColumn<int>("spareFiles"); // 0: a limit of 64; else what it has ready plus these
        QTest::addColumn<int>("connections");
        QTest::newRow("70 under a limit of 64") << 0 << 70;
        QTest::newRow("20 with 3 descriptors to spare") << 3 << 20;
    }
    void idleConnections() {
        QFETCH(int, spareFiles);
        QFETCH(int, connections);
        rlim_t limit = 64;
        if (spareFiles > 0) {
            NotifySocket notify(dir.filePath(QStringLiteral("notify-files")));
            auto p = start(notify);
            waitReady(notify);
            limit = rlim_t(QDir(QStringLiteral("/proc/%1/fd").arg(p->processId()))
                               .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                               .size() +
                           spareFiles);
            stop(*p);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#if defined(__SANITIZE_ADDRESS__)
        // UBSan (GCC's runtime) checks a vtable it has not met yet by writing it to a pipe it
        // opens; with no descriptor left that fails, is reported as an invalid vptr and ends
        // talvord. That one check is suppressed for this talvord (the file is read at the first
        // report, when a peer let go has just freed a descriptor); ASan and the rest stay.
        if (spareFiles > 0) {
            const QString suppressions = dir.filePath(QStringLiteral("ubsan-suppressions"));
            writeAll(suppressions, "vptr:*\n");
            const QString given = env.value(QStringLiteral("UBSAN_OPTIONS"));
            env.insert(QStringLiteral("UBSAN_OPTIONS"),
                       given + (given.isEmpty() ? "" : ":") + "suppressions=" + suppressions);
        }
#endif
        NotifySocket notify(dir.filePath(QStringLiteral("notify-idle")));
        auto p = startTalvord(config, notify, limit, env);
        waitReady(notify);
        std::vector<int> idle;
        for (int i = 0; i < connections; ++i) {
            const int fd = connectIdle();
            QVERIFY2(fd >= 0,
                     qPrintable(QStringLiteral("connection %1 of %2").arg(i + 1).arg(connections)));
            idle.push_back(fd);
        }
        // Over five cycles with all of them made.
        const double before = cpuSecondsOf(p->processId());
        const qsizetype pings = watchdogs(notify);
        QTRY_VERIFY_WITH_TIMEOUT(watchdogs(notify) >= pings + 5, 30000);
        const double used = cpuSecondsOf(p->processId()) - before;
        QVERIFY2(before >= 0 && used < 0.5, qPrintable(QStringLiteral("%1 s of CPU").arg(used)));
        const Ctl c = ctl({QStringLiteral("status")});
        QVERIFY2(c.code == 0 && c.out.contains(QStringLiteral("Set points: mínimo -70 °C")),
                 qPrintable(c.out + c.err));
        for (const int fd : idle)
            ::close(fd);
        stop(*p);
    }

    // With no descriptor left and no peer to let go, a connection is taken on the descriptor
    // kept spare and told why it goes, each time (the spare is made again); with descriptors
    // back, talvord serves as before.
    void outOfDescriptorsRefuses() {
#if defined(__SANITIZE_ADDRESS__)
        // UBSan (GCC's runtime) needs descriptors of its own: a pipe to check a vtable it has not
        // met yet, and one to read its suppressions at the first report. With none left at all
        // the refusal's first such check is reported as an invalid vptr and ends talvord.
        QSKIP("no descriptor left for the sanitizers' runtime");
#endif
        NotifySocket notify(dir.filePath(QStringLiteral("notify-nofiles")));
        auto p = start(notify);
        waitReady(notify);
        const pid_t pid = static_cast<pid_t>(p->processId());
        rlimit given{};
        QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, nullptr, &given), 0);
        // Its limit at the lowest number it does not hold: no new descriptor can be made. (One
        // held for a moment, by a sensor read, leaves a hole: then it is tried again.)
        const auto askWithNoneLeft = [&]() -> QByteArray {
            const QStringList held =
                QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                    .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            rlimit none = given;
            for (none.rlim_cur = 0; held.contains(QString::number(none.rlim_cur));)
                ++none.rlim_cur;
            if (::prlimit(pid, RLIMIT_NOFILE, &none, nullptr) != 0)
                return "<prlimit: " + QByteArray(std::strerror(errno)) + '>';
            return askPlain("{\"cmd\":\"status\"}\n");
        };
        const QByteArray refusal =
            R"({"error":"demasiadas conexiones: el servicio no tiene descriptores","ok":false})";
        QByteArray reply;
        QVERIFY2(QTest::qWaitFor([&] { return (reply = askWithNoneLeft()) == refusal; }, 30000),
                 reply.constData());
        QCOMPARE(askPlain("{\"cmd\":\"status\"}\n"), refusal);
        QCOMPARE(askPlain("{\"cmd\":\"status\"}\n"), refusal);
        QCOMPARE(p->state(), QProcess::Running);

        QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, &given, nullptr), 0);
        const Ctl c = ctl({QStringLiteral("status")});
        QVERIFY2(c.code == 0 && c.out.contains(QStringLiteral("Set points: mínimo -70 °C")),
                 qPrintable(c.out + c.err));
        stop(*p);
        QCOMPARE(p->exitCode(), 0);
    }

    // About 420 band requests a second on the socket: five a second are taken, the rest are
    // refused before they are looked at; the cycle keeps its period (each band taken is a
    // synced file) and the journal has one line for the run, not one per request.
    void setPointsFlood() {
        NotifySocket notify(dir.filePath(QStringLiteral("notify-flood")));
        auto p = start(notify);
        waitReady(notify);
        std::vector<std::unique_ptr<QLocalSocket>> peers;
        for (int i = 0; i < 4; ++i) {
            peers.push_back(std::make_unique<QLocalSocket>());
            peers.back()->connectToServer(socket);
            QVERIFY(peers.back()->waitForConnected(3000));
        }
        const QByteArray bands[] = {"{\"cmd\":\"set-points\",\"min\":20,\"max\":30}\n",
                                    "{\"cmd\":\"set-points\",\"min\":22,\"max\":30}\n"};
        QByteArray replies;
        const auto readReplies = [&] {
            for (const auto &peer : peers)
                replies += peer->readAll();
            return replies.count('\n');
        };
        QList<qint64> pings{0}; // when each watchdog ping was seen, from the flood's start
        qsizetype seen = watchdogs(notify);
        qsizetype sent = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 6000) {
            for (const qint64 due = clock.elapsed() * 420 / 1000; sent < due; ++sent)
                peers[size_t(sent % 4)]->write(bands[sent % 2]);
            QTest::qWait(5);
            readReplies();
            for (const qsizetype now = watchdogs(notify); seen < now; ++seen)
                pings << clock.elapsed();
        }
        pings << clock.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(readReplies(), sent, 20000);
        qint64 longest = 0;
        for (qsizetype i = 1; i < pings.size(); ++i)
            longest = std::max(longest, pings.at(i) - pings.at(i - 1));
        QVERIFY2(longest <= 1500,
                 qPrintable(QStringLiteral("a gap of %1 ms between watchdog pings").arg(longest)));
        const qsizetype taken = replies.count("\"ok\":true");
        const qsizetype tooMany = replies.count("demasiadas peticiones: como mucho 5 por segundo");
        QVERIFY2(
            taken >= 5 && taken <= 5 * 12 && taken + tooMany == sent,
            qPrintable(
                QStringLiteral("%1 taken, %2 refused of %3").arg(taken).arg(tooMany).arg(sent)));
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QCOMPARE(err.count(QStringLiteral("peticiones de set points por segundo")), 1);
        QVERIFY2(err.count(u'\n') < 100, qPrintable(err));
    }

    // What is at the socket's path when talvord starts: only a socket of its own user that
    // nobody listens on (an earlier run's) is replaced; anything else is left alone and
    // talvord ends, naming the path, rather than run without its socket.
    void socketPathTaken_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("said"); // empty: talvord starts
        QTest::newRow("an earlier run's socket") << "stale"
                                                 << "";
        QTest::newRow("a live listener") << "listener"
                                         << "otro proceso escucha ya en él";
        QTest::newRow("a regular file") << "file"
                                        << "hay algo que no es un socket";
        QTest::newRow("a folder") << "folder"
                                  << "hay algo que no es un socket";
        QTest::newRow("another user's socket") << "nobody's"
                                               << "es un socket de otro usuario";
    }
    void socketPathTaken() {
        QFETCH(QString, what);
        QFETCH(QString, said);
        QFile::remove(socket);
        QDir().rmdir(socket);
        QLocalServer listener;
        if (what == QLatin1String("listener")) {
            QVERIFY(listener.listen(socket));
        } else if (what == QLatin1String("file")) {
            writeAll(socket, "notas\n");
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(socket));
        } else {
            // Bound and closed: the file stays, nobody listens.
            const QByteArray path = QFile::encodeName(socket);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
            const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QCOMPARE(::bind(stale, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
            ::close(stale);
            if (what == QLatin1String("nobody's")) {
                if (::geteuid() != 0)
                    QSKIP("needs root to give the socket to another user");
                const passwd *nobody = ::getpwnam("nobody");
                QVERIFY(nobody && ::lchown(path.constData(), nobody->pw_uid, nobody->pw_gid) == 0);
            }
        }
        NotifySocket notify(dir.filePath(QStringLiteral("notify-path")));
        auto p = start(notify);
        if (said.isEmpty()) {
            waitReady(notify);
            // talvord answers there (nobody, outside its group, is told no by talvord itself).
            const Ctl c = ctl({QStringLiteral("status")});
            stop(*p);
            QVERIFY2(c.code == 0 || (::geteuid() != 0 && c.code == 1 &&
                                     c.err.contains(QStringLiteral("acceso denegado"))),
                     qPrintable(c.err));
            return;
        }
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 1);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(
            err.contains(QStringLiteral("<2>no se puede escuchar en %1: %2").arg(socket, said)),
            qPrintable(err));
        QVERIFY(!notify.messages().contains(QStringLiteral("READY=1")));
        // Left as it was.
        const QFileInfo left(socket);
        if (what == QLatin1String("listener")) {
            QLocalSocket client;
            client.connectToServer(socket);
            QVERIFY(client.waitForConnected(3000));
            QVERIFY(listener.waitForNewConnection(3000));
        } else if (what == QLatin1String("file")) {
            QCOMPARE(readAll(socket), QByteArray("notas\n"));
        } else if (what == QLatin1String("folder")) {
            QVERIFY(left.isDir());
        } else {
            QCOMPARE(left.ownerId(), ::getpwnam("nobody")->pw_uid);
        }
        listener.close();
        QFile::remove(socket);
        QDir().rmdir(socket);
    }

    // The same as an ordinary user: its own earlier socket is replaced, a live one is not.
    void socketPathTakenAsNobody() {
        if (::geteuid() != 0)
            QSKIP("already run as an ordinary user");
        QString output;
        qputenv("ORVELO_TEST_TALVORD", QFile::encodeName(reachableByNobody(TALVORD)));
        qputenv("ORVELO_TEST_TALVORCTL", QFile::encodeName(reachableByNobody(TALVORCTL)));
        const bool passed = rerunAsNobody("socketPathTaken", &output);
        qunsetenv("ORVELO_TEST_TALVORD");
        qunsetenv("ORVELO_TEST_TALVORCTL");
        QVERIFY2(passed, qPrintable(output));
    }

    // Started as root, talvord gives its socket the service's group before it gives up its
    // capabilities (after, the kernel refuses with EPERM): a member of the group is answered.
    void socketGroupAsRoot() {
        if (::geteuid() != 0)
            QSKIP("needs root: talvord's start as root");
        const struct group *service = ::getgrnam("orvelo");
        if (!service)
            QSKIP("no group orvelo on this machine (scripts/setup makes it)");
        const gid_t gid = service->gr_gid;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        NotifySocket notify(dir.filePath(QStringLiteral("notify-group")));
        auto p = start(notify);
        waitReady(notify);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(socket).constData(), &st), 0);
        QCOMPARE(st.st_gid, gid);
        QCOMPARE(st.st_mode & 0777, mode_t(0660));
        const Ctl c =
            ctl({QStringLiteral("status")},
                {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                 QStringLiteral("--regid=nogroup"), QStringLiteral("--groups=%1").arg(gid)});
        QVERIFY2(c.code == 0 && c.out.contains(QStringLiteral("Set points:")), qPrintable(c.err));
        stop(*p);
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(!err.contains(QStringLiteral("no pasa al grupo")), qPrintable(err));
    }

    // With ui/language=en talvord's journal and talvorctl speak English; what goes between
    // them does not change.
    void speaksTheChosenLanguage() {
        {
            QSettings ini(config, QSettings::IniFormat);
            ini.setValue("ui/language", QStringLiteral("en"));
        }
        NotifySocket notify(dir.filePath(QStringLiteral("notify-english")));
        const std::unique_ptr<QProcess> p = start(notify);
        waitReady(notify);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Orvelo")));
        writeAll(home.filePath(QStringLiteral("Orvelo/talvor.ini")), "[ui]\nlanguage=en\n");
        QProcess ctl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        ctl.setProcessEnvironment(env);
        ctl.start(QStringLiteral(TALVORCTL),
                  {QStringLiteral("--socket"), socket, QStringLiteral("status")});
        QVERIFY(ctl.waitForFinished(10000));
        const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Set points: minimum -70 °C, maximum 50 °C")),
                 qPrintable(out));
        stop(*p);
        QSettings(config, QSettings::IniFormat).remove("ui/language");
        const QString journal = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(journal.contains(QStringLiteral("no set points stored in")) &&
                     journal.contains(QStringLiteral("end: port B at 0")),
                 qPrintable(journal));
    }

    // talvorctl's exit status: 2 usage, 1 refused, 3 no answer or one it cannot read; a
    // stand-in for talvord gives each case's answer line.
    void talvorctlStatuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer"); // "-": nothing listens; empty: closed unanswered
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        const QStringList band{QStringLiteral("set-points"), QStringLiteral("20"),
                               QStringLiteral("30")};
        const QStringList status{QStringLiteral("status")};
        const auto asking = [](const char *min, const char *max) {
            return QStringList{QStringLiteral("set-points"), QString::fromLatin1(min),
                               QString::fromLatin1(max)};
        };
        QTest::newRow("nan") << asking("nan", "30") << QByteArray("-") << 2 << "uso:";
        QTest::newRow("infinite") << asking("20", "inf") << QByteArray("-") << 2 << "uso:";
        QTest::newRow("overflowing") << asking("20", "1e999") << QByteArray("-") << 2 << "uso:";
        QTest::newRow("a word") << asking("veinte", "30") << QByteArray("-") << 2 << "uso:";
        QTest::newRow("no socket") << status << QByteArray("-") << 3
                                   << "no se puede conectar con talvord en %1: No such file or "
                                      "directory";
        QTest::newRow("band taken") << band << QByteArray(R"({"ok":true,"min":20,"max":30})") << 0
                                    << "Set points: mínimo 20 °C, máximo 30 °C";
        QTest::newRow("refused") << band << QByteArray(R"({"ok":false,"error":"no, por esto"})")
                                 << 1 << "talvorctl: no, por esto";
        QTest::newRow("taken without the band")
            << band << QByteArray(R"({"ok":true})") << 3 << "respuesta no válida del servicio";
        QTest::newRow("a band for a status")
            << status << QByteArray(R"({"ok":true,"min":20,"max":30})") << 3
            << "respuesta no válida del servicio";
        QTest::newRow("a fraction for the band")
            << band << QByteArray(R"({"ok":true,"min":20.5,"max":30})") << 3
            << "respuesta no válida del servicio";
        QTest::newRow("garbled") << status << QByteArray(R"({"ok":tru)") << 3
                                 << "respuesta no válida del servicio";
        QTest::newRow("refused without a reason")
            << band << QByteArray(R"({"ok":false})") << 3 << "respuesta no válida del servicio";
        QTest::newRow("closed unanswered") << status << QByteArray() << 3 << "talvord no responde";
    }
    void talvorctlStatuses() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QString, said);
        const QString path = dir.filePath(QStringLiteral("stand-in.sock"));
        QFile::remove(path);
        QLocalServer standIn;
        if (answer != "-")
            QVERIFY(answerEachRequest(standIn, path, answer));
        QProcess ctl;
        ctl.start(QStringLiteral(TALVORCTL), QStringList{QStringLiteral("--socket"), path} + args);
        QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 15000);
        const QString out = QString::fromUtf8(ctl.readAllStandardOutput());
        const QString err = QString::fromUtf8(ctl.readAllStandardError());
        QVERIFY2(ctl.exitCode() == code && (out + err).contains(said.arg(path)),
                 qPrintable(QStringLiteral("%1: %2%3").arg(ctl.exitCode()).arg(out, err)));
        QVERIFY2(!out.contains(QStringLiteral("mínimo 0")) || code == 0, qPrintable(out));
        QCOMPARE(out.isEmpty(), code != 0);
    }

    // An answer talvorctl cannot write out (a full disk, here /dev/full) is no success.
    void talvorctlAnswerNotWritten_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("status") << QStringList{QStringLiteral("status")}
                                << QByteArray(R"({"ok":true,"min":-70,"max":50,"output":0,)"
                                              R"("hot":0,"cold":0,"card":"c","sensor":"s",)"
                                              R"("serial":"l","log":"d","broker":"",)"
                                              R"("reading":null,"sample":null})");
        QTest::newRow("set-points")
            << QStringList{QStringLiteral("set-points"), QStringLiteral("20"), QStringLiteral("30")}
            << QByteArray(R"({"ok":true,"min":20,"max":30})");
    }
    void talvorctlAnswerNotWritten() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        const QString path = dir.filePath(QStringLiteral("stand-in.sock"));
        QLocalServer standIn;
        QVERIFY(answerEachRequest(standIn, path, answer));
        for (const QString &out : {QString(), QStringLiteral("/dev/full")}) {
            QProcess ctl;
            if (!out.isEmpty())
                ctl.setStandardOutputFile(out);
            ctl.start(QStringLiteral(TALVORCTL),
                      QStringList{QStringLiteral("--socket"), path} + args);
            QTRY_VERIFY_WITH_TIMEOUT(ctl.state() == QProcess::NotRunning, 15000);
            const QString err = QString::fromLocal8Bit(ctl.readAllStandardError());
            if (out.isEmpty()) { // the answer itself is good
                QVERIFY2(ctl.exitCode() == 0 && err.isEmpty(), qPrintable(err));
                continue;
            }
            QCOMPARE(ctl.exitCode(), 1);
            QCOMPARE(err, QStringLiteral("talvorctl: no se puede escribir la salida: %1\n")
                              .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
        }
    }

    // The file --config names is the file read, whatever its name: not <name>.ini beside it,
    // nor <parent>/<folder>.ini above it; the journal names it.
    void namedConfigAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("beside"); // what a name cut into QSettings' parts would read
        QTest::newRow("site.conf") << "site.conf"
                                   << "site.ini";
        QTest::newRow("talvord.ini.bak") << "talvord.ini.bak"
                                         << "talvord.ini.ini";
    }
    void namedConfigAlone() {
        QFETCH(QString, name);
        QFETCH(QString, beside);
        QTemporaryDir here;
        const QString named = here.filePath("plant/" + name);
        const QString decoyCard = here.filePath("decoy-port");
        const QString mySocket = here.filePath("named.sock");
        QVERIFY(writeTalvordConfig(named, card, sensor, mySocket, here.filePath("setpoints")));
        QVERIFY(writeTalvordConfig(here.filePath("plant/" + beside), decoyCard, sensor,
                                   here.filePath("decoy.sock"), here.filePath("decoy-setpoints")));
        // A key the named file lacks comes from nowhere else: the journal stays Spanish.
        writeAll(here.filePath("plant.ini"), "[ui]\nlanguage=en\n");

        NotifySocket notify(here.filePath("notify"));
        const std::unique_ptr<QProcess> p = startTalvord(named, notify);
        waitReady(notify);
        QCOMPARE(static_cast<quint8>(readAll(card).at(kControl)), quint8(0x90));
        QVERIFY(QFileInfo::exists(mySocket));
        stop(*p);
        QCOMPARE(readAll(decoyCard), QByteArray("<missing>"));
        QVERIFY(!QFileInfo::exists(here.filePath("decoy.sock")));
        const QString journal = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(journal.contains(
                     QStringLiteral("<6>en marcha: %1, socket %2\n").arg(named, mySocket)) &&
                     journal.contains(QStringLiteral("<6>fin: puerto B en 0")),
                 qPrintable(journal));
    }

    // A service without its settings does not start: not with the factory card, saying it
    // runs. A file named but missing, a folder in its place, or one its user cannot read
    // (as nobody: root reads everything) ends it with the file and the reason.
    void configThatCannotBeRead_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << dir.filePath("nothing/talvord.ini") << false << ENOENT;
        QTest::newRow("a folder") << dir.filePath("etc") << false << EISDIR;
        QTest::newRow("not the user's to read") << QString() << true << EACCES;
    }
    void configThatCannotBeRead() {
        QFETCH(QString, path);
        QFETCH(bool, asNobody);
        QFETCH(int, error);
        // Nobody reaches the folder and not the file (mode 0600, root's).
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/talvord-config-XXXXXX"));
        if (asNobody) {
            if (::geteuid() != 0)
                QSKIP("needs root to run talvord as nobody");
            QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0);
            path = folder.filePath(QStringLiteral("talvord.ini"));
            QVERIFY(writeTalvordConfig(path, card, sensor, socket, state));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        }
        QProcess p;
        const QStringList args{QStringLiteral("--config"), path};
        if (asNobody)
            p.start(QStringLiteral("setpriv"), ::asNobody(QStringLiteral(TALVORD), args));
        else
            p.start(QStringLiteral(TALVORD), args);
        QVERIFY(p.waitForFinished(20000));
        const QString journal = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(journal, QStringLiteral("<2>no se puede leer %1: %2\n")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        QCOMPARE(readAll(card), QByteArray(0x108, '\xff'));
    }

    // Started with the capability by its file (the kernel's secure execution), talvord's
    // invoker chose the file: the card's ports come from it only when root alone can change
    // it, else the factory (simulated) card in the data folder.
    void capabilityTakesTheCardFromRootsFileOnly_data() {
        QTest::addColumn<bool>("rootsFile");
        QTest::newRow("root's file") << true;
        QTest::newRow("nobody's file") << false;
    }
    void capabilityTakesTheCardFromRootsFileOnly() {
        QFETCH(bool, rootsFile);
        if (::geteuid() != 0)
            QSKIP("needs root to give a file the capability");
        QTemporaryDir root(QDir::tempPath() + QStringLiteral("/talvord-secure-XXXXXX"));
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        const QString binary = root.filePath(QStringLiteral("talvord"));
        QVERIFY(QFile::copy(QStringLiteral(TALVORD), binary));
        if (QProcess::execute(QStringLiteral("setcap"), {"cap_sys_rawio+ep", binary}) != 0)
            QSKIP("setcap did not work here");
        const QString home = root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/data")));
        const QString myCard = home + QStringLiteral("/port");
        const QString mySensor = home + QStringLiteral("/temp");
        writeAll(myCard, QByteArray(0x108, '\xff'));
        writeAll(mySensor, "60\n");
        const QString config = root.filePath(QStringLiteral("etc/talvord.ini"));
        QVERIFY(writeTalvordConfig(config, myCard, mySensor, home + QStringLiteral("/talvord.sock"),
                                   home + QStringLiteral("/setpoints")));
        QVERIFY(::chmod(QFile::encodeName(config).constData(), 0644) == 0);
        QVERIFY(giveToNobody(home));
        if (!rootsFile)
            QVERIFY(giveToNobody(config));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("NOTIFY_SOCKET"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("setpriv"), asNobody(binary, {QStringLiteral("--config"), config}));
        QString journal;
        QVERIFY(QTest::qWaitFor(
            [&] {
                journal += QString::fromUtf8(p.readAllStandardError());
                return journal.contains(QStringLiteral("en marcha")) ||
                       p.state() == QProcess::NotRunning;
            },
            20000));
        QVERIFY2(journal.contains(QStringLiteral("<6>en marcha")), qPrintable(journal));
        const QString simulated = home + QStringLiteral("/data/orvelo/talvord/ioport");
        if (rootsFile) {
            QCOMPARE(static_cast<quint8>(readAll(myCard).at(kControl)), quint8(0x90));
            QVERIFY(!QFileInfo::exists(simulated));
        } else {
            QCOMPARE(readAll(myCard), QByteArray(0x108, '\xff'));
            QCOMPARE(static_cast<quint8>(readAll(simulated).at(kControl)), quint8(0x90));
        }
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
    }

    // The unit file as systemd reads it (with ExecStart pointing at this build).
    void unitVerifies() {
        const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
        if (analyze.isEmpty())
            QSKIP("systemd-analyze is not installed (scripts/setup installs it)");
        QByteArray unit = readAll(QStringLiteral(UNIT_FILE));
        QVERIFY(unit.contains("ExecStart=/usr/bin/talvord"));
        unit.replace("ExecStart=/usr/bin/talvord", "ExecStart=" TALVORD);
        const QString copy = dir.filePath(QStringLiteral("talvord.service"));
        writeAll(copy, unit);
        QProcess v;
        v.setProcessChannelMode(QProcess::MergedChannels);
        v.start(analyze, {QStringLiteral("verify"), copy});
        QVERIFY(v.waitForFinished(60000));
        const QByteArray out = v.readAll();
        QVERIFY2(v.exitCode() == 0, out.constData());
        QVERIFY2(!out.contains("talvord.service:"), out.constData()); // no warning on our unit
    }
};

QTEST_GUILESS_MAIN(TestTalvord)
#include "test_talvord.moc"
