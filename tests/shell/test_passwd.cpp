// talvor-passwd and the accounts' files: what it writes, with which mode, what it refuses,
// and the system-wide file as the only source of accounts.
#include "common/settings.h"
#include "shell/accounts.h"
#include "support/asnobody.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

class TestPasswd : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode;
        QString out;
        QString err;
    };

    static Run run(const QStringList &args, const QByteArray &input,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
        return runCommand(QStringLiteral(TALVOR_PASSWD), args, input, env);
    }

    static QString settingsFile() { return orvelo::settings::fileName(); }

    // talvor-passwd as an ordinary user (nobody when the test is root) whose HOME is `home`
    // and who has no XDG folders set: a fresh account.
    static Run runAsUser(const QString &home, const QStringList &args, const QByteArray &input) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), home);
        if (::geteuid() != 0)
            return run(args, input, env);
        return runCommand(QStringLiteral("setpriv"), asNobody(QStringLiteral(TALVOR_PASSWD), args),
                          input, env);
    }

    // A folder that nobody (the ordinary user of these tests) owns.
    static bool giveToNobody(const QString &path) {
        return ::geteuid() != 0 || QProcess::execute(QStringLiteral("chown"),
                                                     {QStringLiteral("nobody:nogroup"), path}) == 0;
    }

    // A copy of the machine's group file without its own orvelo line, with one of ours when
    // `withGroup`: the world the --system cases need, whatever this machine has.
    static QString groupFile(const QTemporaryDir &dir, bool withGroup) {
        QFile real(QStringLiteral("/etc/group"));
        QFile groups(dir.filePath(QStringLiteral("group")));
        if (!real.open(QIODevice::ReadOnly) || !groups.open(QIODevice::WriteOnly))
            return {};
        for (const QByteArray &line : real.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("orvelo:"))
                groups.write(line + '\n');
        if (withGroup)
            groups.write("orvelo:x:4711:\n");
        return groups.fileName();
    }

    // As root, in a mount namespace of its own where m_system stands for the programs' system
    // folder and `groups` for /etc/group: the machine's are not touched.
    Run inNamespace(const QString &groups, const QString &command, const QByteArray &input,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
        return runCommand(QStringLiteral("unshare"),
                          {"-m", "sh", "-c",
                           "mount --bind \"$1\" \"$2\" && mount --bind \"$3\" /etc/group && "
                           "shift 3 && exec \"$@\"",
                           "sh", m_system.path(), QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR),
                           groups, "sh", "-c", command, QStringLiteral(TALVOR_PASSWD)},
                          input, env);
    }

    static Run runCommand(const QString &program, const QStringList &args, const QByteArray &input,
                          const QProcessEnvironment &env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static bool namespacesWork() {
        return ::geteuid() == 0 && QFileInfo(QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR)).isDir() &&
               QProcess::execute(QStringLiteral("unshare"), {"-m", "true"}) == 0;
    }

    static int modeOf(const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    // The system-wide file, written as an administrator would.
    void writeSystemFile(const QByteArray &text) {
        QVERIFY(QDir().mkpath(m_system.filePath(QStringLiteral("Orvelo"))));
        QFile file(settings::accounts::systemFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_system; // stands for /etc/xdg in this process

private slots:
    void initTestCase() {
        orvelo::settings::useProgram(orvelo::settings::kController);
        settings::accounts::useSystemFolder(m_system.path());
        QCOMPARE(settings::accounts::systemFileName(),
                 m_system.filePath(QStringLiteral("Orvelo/talvor.ini")));
    }
    void cleanup() {
        QDir(m_system.filePath(QStringLiteral("Orvelo"))).removeRecursively();
        settings::reload();
    }
    void init() {
        QFile::remove(settingsFile());
        settings::reload();
    }

    void changesOnePasswordAndKeepsTheOtherAccounts() {
        const Run r = run({QStringLiteral("Operador")}, "nueva clave\nnueva clave\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(settingsFile()), qPrintable(r.out));

        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("nueva clave"));
        QVERIFY(stored.contains("$argon2id$"));
        QCOMPARE(modeOf(settingsFile()), 0600); // the hashes are the operator's alone

        orvelo::settings::reload();
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("nueva clave")),
                 Accounts::Result::Accepted);
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::WrongPassword);
        QCOMPARE(Accounts::check(QStringLiteral("Ingenieria"), QStringLiteral("Pelmarindo")),
                 Accounts::Result::Accepted);
    }

    // Changed, but the word of it never reached its reader (a full disk, here /dev/full): no
    // success, though the change stands.
    void changedButNotSaid() {
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(TALVOR_PASSWD), {QStringLiteral("Operador")});
        p.write("nueva clave\nnueva clave\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.endsWith(QStringLiteral("talvor-passwd: no se puede escribir la salida: %1\n")
                                  .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))),
                 qPrintable(err));
        orvelo::settings::reload();
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("nueva clave")),
                 Accounts::Result::Accepted);
    }

    void refusesAndChangesNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("empty password") << QStringList{"Operador"} << QByteArray("\n\n") << 1;
        QTest::newRow("no input") << QStringList{"Operador"} << QByteArray() << 1;
        QTest::newRow("mismatch") << QStringList{"Operador"} << QByteArray("uno\ndos\n") << 1;
        QTest::newRow("name with a slash") << QStringList{"a/b"} << QByteArray("x\nx\n") << 1;
        QTest::newRow("no user") << QStringList{} << QByteArray("x\nx\n") << 2;
    }
    void refusesAndChangesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        const Run r = run(args, input);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFile::exists(settingsFile()));
    }

    // A fresh account, as an ordinary user: the folders made are the user's alone and
    // searchable, so the next run and every other program can use them.
    void aFreshAccountGetsUsableFolders() {
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/passwd-home-XXXXXX"));
        QVERIFY(giveToNobody(home.path()));
        const QString config = home.filePath(QStringLiteral(".config"));
        const QString file = config + QStringLiteral("/Orvelo/talvor.ini");
        for (const char *password : {"primera\nprimera\n", "segunda\nsegunda\n"}) {
            const Run r = runAsUser(home.path(), {QStringLiteral("Operador")}, password);
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        QCOMPARE(modeOf(config), 0700);
        QCOMPARE(modeOf(config + QStringLiteral("/Orvelo")), 0700);
        QCOMPARE(modeOf(file), 0600);

        // A folder left unsearchable (as an earlier version did) is an error that says so,
        // not the factory accounts: those would log in with the password printed in the README.
        QCOMPARE(::chmod(QFile::encodeName(config).constData(), 0600), 0);
        const Run r = runAsUser(home.path(), {QStringLiteral("Operador")}, "x\nx\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(file) && r.err.contains(QString::fromLocal8Bit(strerror(EACCES))),
                 qPrintable(r.err));
        ::chmod(QFile::encodeName(config).constData(), 0700);
    }

    // A link in the file's place is refused: its target keeps its mode and its bytes.
    void aLinkIsRefused() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("other"));
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("someone else's\n");
        other.close();
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
        QVERIFY(QFile::link(target, settingsFile()));

        const Run r = run({QStringLiteral("Operador")}, "nueva\nnueva\n");
        QFile::remove(settingsFile());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("enlace simbólico")), qPrintable(r.err));
        QCOMPARE(modeOf(target), 0644);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone else's\n"));
    }

    // A settings file made before (readable by all) is no longer readable by others once it
    // holds hashes; its other settings stay.
    void existingFileBecomesPrivate() {
        settings::write(settings::serial::kDevice, QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(modeOf(settingsFile()) & 0044);
        QCOMPARE(run({QStringLiteral("Ingenieria")}, "otra\notra\n").exitCode, 0);
        QCOMPARE(modeOf(settingsFile()), 0600);
        settings::reload();
        QCOMPARE(settings::serial::device(), QStringLiteral("/dev/ttyUSB0"));
    }

    // With accounts in the system file, the user's file neither adds nor overrides one.
    void systemAccountsAreTheOnlySource() {
        if (::geteuid() != 0)
            QSKIP("needs root: the system file must be root's");
        QVERIFY(Accounts::setPassword(QStringLiteral("Operador"), QStringLiteral("del usuario"))
                    .isEmpty());
        writeSystemFile("[accounts]\nIngenieria=" + Accounts::hash("del sistema").toLatin1() +
                        "\n");
        QCOMPARE(Accounts::check(QStringLiteral("Ingenieria"), QStringLiteral("del sistema")),
                 Accounts::Result::Accepted);
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("del usuario")),
                 Accounts::Result::UnknownUser);
        QCOMPARE(Accounts::check(QStringLiteral("Ingenieria"), QStringLiteral("Pelmarindo")),
                 Accounts::Result::WrongPassword);

        // Changing one in the user's file would change nothing: it is refused.
        const QString refused = Accounts::setPassword(QStringLiteral("Operador"), "x");
        QVERIFY2(refused.contains(QStringLiteral("talvor-passwd --system Operador")),
                 qPrintable(refused));
    }

    void systemFileWithoutAccountsLeavesTheUsers() {
        if (::geteuid() != 0)
            QSKIP("needs root: the system file must be root's");
        writeSystemFile("[serial]\ndevice=/dev/ttyS1\n");
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::Accepted);
    }

    // A system file that cannot be read might hold accounts: nobody logs in, and the
    // login says which file.
    void unreadableSystemFileAdmitsNobody() {
        QVERIFY(QDir().mkpath(settings::accounts::systemFileName())); // a folder: never read
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::Unavailable);
        // The file as root; its folder (not root's) otherwise.
        QVERIFY2(Accounts::problem().contains(
                     QFileInfo(settings::accounts::systemFileName()).absolutePath()),
                 qPrintable(Accounts::problem()));
    }

    // A system file that others than root could have written is no source of accounts, nor
    // is the user's file in its place.
    void untrustedSystemFileAdmitsNobody_data() {
        QTest::addColumn<QString>("what"); // "file" or "folder"
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("nobodys");
        QTest::newRow("file writable by the group") << "file" << 0660 << false;
        QTest::newRow("file writable by others") << "file" << 0646 << false;
        QTest::newRow("file not root's") << "file" << 0644 << true;
        QTest::newRow("folder writable by others") << "folder" << 0777 << false;
    }
    void untrustedSystemFileAdmitsNobody() {
        QFETCH(QString, what);
        QFETCH(int, mode);
        QFETCH(bool, nobodys);
        if (::geteuid() != 0)
            QSKIP("needs root: the system file must be root's");
        writeSystemFile("[accounts]\nIngenieria=" + Accounts::hash("del sistema").toLatin1() +
                        "\n");
        const QString file = settings::accounts::systemFileName();
        const QString path = what == QLatin1String("file") ? file : QFileInfo(file).absolutePath();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        if (nobodys)
            QVERIFY(giveToNobody(path));
        QCOMPARE(Accounts::check(QStringLiteral("Ingenieria"), QStringLiteral("del sistema")),
                 Accounts::Result::Unavailable);
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::Unavailable);
        QVERIFY2(Accounts::problem().contains(path), qPrintable(Accounts::problem()));
    }

    // The installed program's system folder, whatever its environment says, and one it
    // cannot search counts as locked. Root in a mount namespace where a folder of the test
    // stands for the system folder.
    void theSystemFolderIsFixedAndLockedWhenUnsearchable() {
        if (!namespacesWork())
            QSKIP("needs root and mount namespaces");
        QTemporaryDir etc;
        const QString groups = groupFile(etc, true);
        QVERIFY(!groups.isEmpty());
        writeSystemFile("[accounts]\nIngenieria=" + Accounts::hash("del sistema").toLatin1() +
                        "\n");

        // XDG_CONFIG_DIRS elsewhere: the system file still holds the accounts, and the
        // user's file is not written.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/nowhere"));
        Run r = inNamespace(groups, QStringLiteral("exec \"$0\" Operador"), "x\nx\n", env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("--system Operador")), qPrintable(r.err));
        QVERIFY(!QFile::exists(settingsFile()));

        // An ordinary user who cannot search the folder: locked, and the message says why.
        QTemporaryDir home(QDir::tempPath() + QStringLiteral("/passwd-home-XXXXXX"));
        QVERIFY(giveToNobody(home.path()));
        QCOMPARE(::chmod(QFile::encodeName(m_system.filePath(QStringLiteral("Orvelo"))).constData(),
                         0700),
                 0);
        QCOMPARE(::chmod(QFile::encodeName(m_system.path()).constData(), 0755), 0);
        r = runCommand(QStringLiteral("unshare"),
                       {"-m", "sh", "-c",
                        "mount --bind \"$1\" \"$2\" && HOME=\"$4\" exec setpriv "
                        "--reuid=nobody --regid=nogroup --clear-groups \"$3\" Operador",
                        "sh", m_system.path(), QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR),
                        reachableByNobody(QStringLiteral(TALVOR_PASSWD)), home.path()},
                       "x\nx\n", QProcessEnvironment::systemEnvironment());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR "/Orvelo")) &&
                     r.err.contains(QString::fromLocal8Bit(strerror(EACCES))),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral(".config"))));
    }

    void systemOptionWritesTheSystemFile_data() {
        QTest::addColumn<bool>("groupExists");
        QTest::newRow("group orvelo") << true;
        QTest::newRow("no such group") << false;
    }
    void systemOptionWritesTheSystemFile() {
        QFETCH(bool, groupExists);
        if (!namespacesWork())
            QSKIP("needs root and mount namespaces");
        QTemporaryDir etc;
        const QString groups = groupFile(etc, groupExists);
        QVERIFY(!groups.isEmpty());
        const gid_t gid = 4711;
        const Run r = inNamespace(groups, QStringLiteral("exec \"$0\" --system Mantenimiento"),
                                  "del sistema\ndel sistema\n");
        const QString err = r.err;
        const QString file = settings::accounts::systemFileName();
        if (!groupExists) {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(err.contains(QStringLiteral("groupadd --system orvelo")), qPrintable(err));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QVERIFY2(r.exitCode == 0, qPrintable(err));
        QCOMPARE(modeOf(file), 0640);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(st.st_gid, gid);
        // Only the account set there exists; the user's file is not read.
        QCOMPARE(Accounts::check(QStringLiteral("Mantenimiento"), QStringLiteral("del sistema")),
                 Accounts::Result::Accepted);
        QCOMPARE(Accounts::check(QStringLiteral("Operador"), QStringLiteral("Brunelto")),
                 Accounts::Result::UnknownUser);
        QVERIFY(!QFile::exists(settingsFile()));
    }
};

QTEST_MAIN(TestPasswd)
#include "test_passwd.moc"
