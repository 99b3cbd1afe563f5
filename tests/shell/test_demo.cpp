// scripts/demo writes nothing outside its own temporary folder: run with a home of its own on an
// X server of the test's own, logged in until the data log has its first line, then ended as
// `timeout` ends it, it leaves the home empty and no folder behind.
#include "support/xserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWait = 60000; // a busy machine may be slow to start and to cycle

// Every file and folder under `path`, hidden ones too, relative to it.
QStringList everythingUnder(const QString &path) {
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(path).relativeFilePath(it.next());
    return found;
}

// Whether a data log under `path` has a line, wherever the demo put it.
bool logHasALine(const QString &path) {
    QDirIterator it(path, {QStringLiteral("talvor-*.csv")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile log(it.next());
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains('\n'))
            return true;
    }
    return false;
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

    XServer x;

private slots:
    void initTestCase() { QVERIFY(x.start()); }
    void cleanupTestCase() { x.stop(); }

    void writesOnlyIntoItsOwnFolder() {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(tmp));

        QProcessEnvironment env = x.environment();
        // Whatever the demo's programs write must go where the demo itself says.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "ORVELO_LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        env.insert(QStringLiteral("ORVELO_DEMO_BIN"), QFileInfo(QStringLiteral(TALVOR)).path());
        QProcess demo;
        demo.setProcessEnvironment(env);
        demo.setProcessChannelMode(QProcess::ForwardedChannels);
        // As a user ends it: timeout's signal to the script and its whole process group.
        demo.start(QStringLiteral("timeout"), {QStringLiteral("200"), QStringLiteral(DEMO)});
        auto end = qScopeGuard([&] {
            demo.terminate();
            demo.waitForFinished(kWait);
        });
        QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));
        QTRY_VERIFY_WITH_TIMEOUT(logHasALine(dir.path()), kWait);

        end.dismiss();
        demo.terminate();
        QVERIFY(demo.waitForFinished(kWait));
        QVERIFY2(everythingUnder(home).isEmpty(), qPrintable(everythingUnder(home).join(u' ')));
        QVERIFY2(everythingUnder(tmp).isEmpty(), qPrintable(everythingUnder(tmp).join(u' ')));
    }
};

QTEST_MAIN(TestDemo)
#include "test_demo.moc"
