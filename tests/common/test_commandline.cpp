// Every program's command line: --help and --version answered, an unknown option refused with
// exit status 2, each before a window, a display or a device is opened.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersBeforeOpeningAnything_data();
    void answersBeforeOpeningAnything();
};

void TestCommandLine::answersBeforeOpeningAnything_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardError");
    QTest::addColumn<QString>("says");

    const QList<QPair<const char *, QString>> programs{
        {"talvor", QStringLiteral(TALVOR)},
        {"miravel", QStringLiteral(MIRAVEL)},
        {"talvord", QStringLiteral(TALVORD)},
        {"talvorctl", QStringLiteral(TALVORCTL)},
        {"talvor-passwd", QStringLiteral(TALVOR_PASSWD)},
        {"talvor-sensors", QStringLiteral(TALVOR_SENSORS)},
    };
    for (const auto &[name, path] : programs) {
        const QString program = QString::fromLatin1(name);
        QTest::addRow("%s --help", name) << path << QStringList{QStringLiteral("--help")} << 0
                                         << false << QStringLiteral("uso: %1").arg(program);
        QTest::addRow("%s -h", name) << path << QStringList{QStringLiteral("-h")} << 0 << false
                                     << QStringLiteral("Opciones:\n");
        QTest::addRow("%s --version", name)
            << path << QStringList{QStringLiteral("--version")} << 0 << false
            << QStringLiteral("%1 " ORVELO_VERSION "\n").arg(program);
        QTest::addRow("%s --bogus", name)
            << path << QStringList{QStringLiteral("--bogus")} << 2 << true
            << QStringLiteral("%1: opción desconocida: --bogus\nuso: %1").arg(program);
        // Even where help is asked for too.
        QTest::addRow("%s --help -x", name)
            << path << QStringList{QStringLiteral("--help"), QStringLiteral("-x")} << 2 << true
            << QStringLiteral("%1: opción desconocida: -x\n").arg(program);
    }
    // What a mistyped option is told, in the user's spelling.
    QTest::newRow("value missing")
        << QStringLiteral(TALVORD) << QStringList{QStringLiteral("--config")} << 2 << true
        << QStringLiteral("talvord: falta el valor de --config\n");
    QTest::newRow("value not taken")
        << QStringLiteral(TALVORD) << QStringList{QStringLiteral("--version=2")} << 2 << true
        << QStringLiteral("talvord: --version no lleva valor\n");
    QTest::newRow("one dash") << QStringLiteral(TALVOR_SENSORS)
                              << QStringList{QStringLiteral("-bogus")} << 2 << true
                              << QStringLiteral("talvor-sensors: opción desconocida: -bogus\n");
    QTest::newRow("argument too many")
        << QStringLiteral(TALVOR_SENSORS) << QStringList{QStringLiteral("sys")} << 2 << true
        << QStringLiteral("talvor-sensors: argumento de más: sys\n");
    // The history viewer's own parser (its options are its own).
    QTest::newRow("orvelo-historia --help")
        << QStringLiteral(ORVELO_HISTORIA) << QStringList{QStringLiteral("--help")} << 0 << false
        << QStringLiteral("orvelo-historia");
    QTest::newRow("orvelo-historia --version")
        << QStringLiteral(ORVELO_HISTORIA) << QStringList{QStringLiteral("--version")} << 0 << false
        << QStringLiteral("orvelo-historia " ORVELO_VERSION "\n");
    QTest::newRow("orvelo-historia --bogus")
        << QStringLiteral(ORVELO_HISTORIA) << QStringList{QStringLiteral("--bogus")} << 2 << true
        << QStringLiteral("--bogus");
}

void TestCommandLine::answersBeforeOpeningAnything() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, onStandardError);
    QFETCH(QString, says);

    // No display at all: a program that made its application first would end on that, and
    // one that opened its card or settings would leave a file in its empty home.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QString said = QStringLiteral("stdout: %1\nstderr: %2").arg(out, err);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == exitCode, qPrintable(said));
    QVERIFY2((onStandardError ? err : out).contains(says), qPrintable(said));
    QVERIFY2((onStandardError ? out : err).isEmpty(), qPrintable(said));
    QDirIterator left(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.next()));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
