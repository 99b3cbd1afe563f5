// talvor-passwd and the accounts' files: what it writes, with which mode, what it refuses,
// and the system-wide file as the only source of accounts.
#include "accounts.h"
#include "settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>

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
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TALVOR_PASSWD), args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString settingsFile() { return orvelo::settings::fileName(); }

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

    // libsodium is loaded only to hash: one that cannot be loaded is named with the loader's
    // reason, and nothing is written.
    void unloadableLibsodiumIsNamed() {
        QTemporaryDir dir;
        QFile library(dir.filePath(QStringLiteral("libsodium.so.23")));
        QVERIFY(library.open(QIODevice::WriteOnly)); // empty: not a library
        library.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
        const Run r = run({QStringLiteral("Operador")}, "nueva clave\nnueva clave\n", env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("libsodium.so.23")) &&
                     r.err.contains(QStringLiteral("file too short")),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(settingsFile()));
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
        QVERIFY2(Accounts::problem().contains(settings::accounts::systemFileName()),
                 qPrintable(Accounts::problem()));
    }

    // As root, in a mount namespace of its own: the machine's /etc/xdg and /etc/group are
    // not touched.
    void systemOptionWritesTheSystemFile_data() {
        QTest::addColumn<bool>("groupExists");
        QTest::newRow("group orvelo") << true;
        QTest::newRow("no such group") << false;
    }
    void systemOptionWritesTheSystemFile() {
        QFETCH(bool, groupExists);
        if (::geteuid() != 0)
            QSKIP("needs root");
        QTemporaryDir etc;
        QFile groups(etc.filePath(QStringLiteral("group")));
        QVERIFY(groups.open(QIODevice::WriteOnly));
        QFile real(QStringLiteral("/etc/group"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        groups.write(real.readAll());
        const gid_t gid = 4711;
        if (groupExists)
            groups.write("orvelo:x:4711:\n");
        groups.close();
        if (QProcess::execute(QStringLiteral("unshare"), {"-m", "true"}) != 0)
            QSKIP("no mount namespace here");

        QProcess p;
        p.start(QStringLiteral("unshare"),
                {"-m", "sh", "-c",
                 "mount --bind \"$1\" /etc/xdg && mount --bind \"$2\" /etc/group && "
                 "exec \"$3\" --system Mantenimiento",
                 "sh", m_system.path(), groups.fileName(), QStringLiteral(TALVOR_PASSWD)});
        p.write("del sistema\ndel sistema\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString file = settings::accounts::systemFileName();
        if (!groupExists) {
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(err.contains(QStringLiteral("groupadd --system orvelo")), qPrintable(err));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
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
