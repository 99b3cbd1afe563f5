// talvor-passwd: what it writes to the settings, and what it refuses.
#include "accounts.h"
#include "settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace orvelo;

class TestPasswd : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode;
        QString out;
        QString err;
    };

    static Run run(const QStringList &args, const QByteArray &input) {
        QProcess p;
        p.start(QStringLiteral(TALVOR_PASSWD), args);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    static QString settingsFile() { return orvelo::settings::fileName(); }

private slots:
    void initTestCase() { orvelo::settings::useProgram(orvelo::settings::kController); }
    void init() { QFile::remove(settingsFile()); }

    void changesOnePasswordAndKeepsTheOtherAccounts() {
        const Run r = run({QStringLiteral("Operador")}, "nueva clave\nnueva clave\n");
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(settingsFile()), qPrintable(r.out));

        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("nueva clave"));
        QVERIFY(stored.contains("$argon2id$"));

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
};

QTEST_MAIN(TestPasswd)
#include "test_passwd.moc"
