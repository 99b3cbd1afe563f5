// Every program's command line: --help and --version answered, an unknown option refused with
// exit status 2, each before a window, a display or a device is opened.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// Each program's name as its messages spell it, paired with the path given by the macro of the
// same name.
const QList<QPair<const char *, QString>> kPrograms{
    {"talvor", QStringLiteral(TALVOR)},
    {"miravel", QStringLiteral(MIRAVEL)},
    {"talvord", QStringLiteral(TALVORD)},
    {"talvorctl", QStringLiteral(TALVORCTL)},
    {"talvor-passwd", QStringLiteral(TALVOR_PASSWD)},
    {"talvor-sensors", QStringLiteral(TALVOR_SENSORS)},
};

// The outcome of one run; exitCode stays -1 when the program timed out or did not exit normally,
// which fails every check made on it.
struct Run {
    int exitCode = -1;
    QString out, err;
    QString left; // what it wrote in its empty home, first of all
};

// The program with no display at all: one that made its application first would end on that,
// and one that opened its card or settings would leave a file in its empty home. stdoutFile:
// where its standard output goes (empty: read here).
Run run(const QString &program, const QStringList &arguments, const QString &stdoutFile = {}) {
    // Removed with everything in it when run returns, so each run starts from an empty home.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the program can reach no display, so one that sets up its GUI before parsing
    // its arguments fails here instead of answering.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    // Home and the XDG folders all point inside the temporary folder; the subfolders are not made
    // here, so any entry found afterwards was written by the program.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess p;
    p.setProcessEnvironment(env);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(program, arguments);
    Run r;
    // A minute is the limit; a hang or a crash returns exitCode -1.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    // Walks the whole tree, hidden entries included; only the first entry is kept, which is enough
    // to fail the check and name the path.
    QDirIterator left(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    if (left.hasNext())
        r.left = left.next();
    return r;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void answersBeforeOpeningAnything_data();
    void answersBeforeOpeningAnything();
    void answerThatCannotBeWrittenFails_data();
    void answerThatCannotBeWrittenFails();
};

// Each row: program path, arguments, expected exit status, the stream the answer must be on, and a
// text that stream must contain.
void TestCommandLine::answersBeforeOpeningAnything_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("onStandardError");
    QTest::addColumn<QString>("says");

    // Five rows per program, named by its short name and its arguments.
    for (const auto &[name, path] : kPrograms) {
        const QString program = QString::fromLatin1(name);
        QTest::addRow("%s --help", name) << path << QStringList{QStringLiteral("--help")} << 0
                                         << false << QStringLiteral("uso: %1").arg(program);
        QTest::addRow("%s -h", name) << path << QStringList{QStringLiteral("-h")} << 0 << false
                                     << QStringLiteral("Opciones:\n");
        // ORVELO_VERSION is joined to the literal at compile time, so the version line is checked
        // whole, newline included.
        QTest::addRow("%s --version", name)
            << path << QStringList{QStringLiteral("--version")} << 0 << false
            << QStringLiteral("%1 " ORVELO_VERSION "\n").arg(program);
        // The refusal names the option, then shows the usage, and exits with status 2.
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
    // An option that takes no value is refused when one is given with =.
    QTest::newRow("value not taken")
        << QStringLiteral(TALVORD) << QStringList{QStringLiteral("--version=2")} << 2 << true
        << QStringLiteral("talvord: --version no lleva valor\n");
    // A single dash followed by several letters is reported as one unknown option, -bogus.
    QTest::newRow("one dash") << QStringLiteral(TALVOR_SENSORS)
                              << QStringList{QStringLiteral("-bogus")} << 2 << true
                              << QStringLiteral("talvor-sensors: opción desconocida: -bogus\n");
    // What no program can use: an argument it takes none of, an option given twice (which
    // would count?), an empty value, a root that is no folder.
    const auto refused = [](const char *name, const char *program, QStringList arguments,
                            const QString &says) {
        // Every refused case expects exit status 2 and its text on standard error.
        QTest::newRow(name) << QString::fromLatin1(program) << arguments << 2 << true << says;
    };
    refused("talvor: argument too many", TALVOR, {"sys"}, "talvor: argumento de más: sys\n");
    // After --, -x is an argument rather than an option, and still one too many.
    refused("miravel: argument too many", MIRAVEL, {"--", "-x"}, "miravel: argumento de más: -x\n");
    refused("talvord: argument too many", TALVORD, {"a.ini"}, "talvord: argumento de más: a.ini\n");
    refused("talvor-sensors: argument too many", TALVOR_SENSORS, {"sys"},
            "talvor-sensors: argumento de más: sys\n");
    // The separate and the = forms of an option count as the same option.
    refused("talvord: --config twice", TALVORD, {"--config", "a.ini", "--config=b.ini"},
            "talvord: opción repetida: --config\n");
    refused("talvorctl: --socket twice", TALVORCTL, {"--socket", "a", "--socket", "b", "status"},
            "talvorctl: opción repetida: --socket\n");
    refused("talvor-passwd: --system twice", TALVOR_PASSWD, {"--system", "--system", "Operador"},
            "talvor-passwd: opción repetida: --system\n");
    // -h and --help count as one option; the expected message names -h, the spelling given first.
    refused("help twice", TALVOR, {"-h", "--help"}, "talvor: opción repetida: -h\n");
    refused("talvorctl: empty --socket=", TALVORCTL, {"--socket=", "status"},
            "talvorctl: el valor de --socket está vacío\n");
    // An empty value is refused whether it is given after = or as its own argument.
    refused("talvord: empty --config", TALVORD, {"--config", ""},
            "talvord: el valor de --config está vacío\n");
    refused("talvor-sensors: empty --sysfs-root", TALVOR_SENSORS, {"--sysfs-root", ""},
            "talvor-sensors: el valor de --sysfs-root está vacío\n");
    // The system's own text for ENOENT, in the locale's encoding, follows the path, which must not
    // exist on the test machine.
    refused("talvor-sensors: root missing", TALVOR_SENSORS, {"--sysfs-root", "/nonexistent/sys"},
            "talvor-sensors: --sysfs-root /nonexistent/sys: " +
                QString::fromLocal8Bit(std::strerror(ENOENT)) + '\n');
    refused("talvor-sensors: root no folder", TALVOR_SENSORS, {"--sysfs-root", "/dev/null"},
            "talvor-sensors: --sysfs-root /dev/null: no es una carpeta\n");
    // The history viewer's own parser (its options are its own).
    QTest::newRow("orvelo-historia --help")
        << QStringLiteral(ORVELO_HISTORIA) << QStringList{QStringLiteral("--help")} << 0 << false
        << QStringLiteral("orvelo-historia");
    QTest::newRow("orvelo-historia --version")
        << QStringLiteral(ORVELO_HISTORIA) << QStringList{QStringLiteral("--version")} << 0 << false
        << QStringLiteral("orvelo-historia " ORVELO_VERSION "\n");
    // As with its help, only part of the text is matched: here just the option's name on standard
    // error.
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
    const Run r = run(program, arguments);
    // Exit status and both streams, printed with any failure.
    const QString said =
        QStringLiteral("%1\nstdout: %2\nstderr: %3").arg(r.exitCode).arg(r.out, r.err);
    QVERIFY2(r.exitCode == exitCode, qPrintable(said));
    // Contains rather than equals, so the rest of the help or usage may follow freely.
    QVERIFY2((onStandardError ? r.err : r.out).contains(says), qPrintable(said));
    // The other stream must stay empty.
    QVERIFY2((onStandardError ? r.out : r.err).isEmpty(), qPrintable(said));
    // Fails showing the first path the program left in its home.
    QVERIFY2(r.left.isEmpty(), qPrintable(r.left));
}

// An answer that never reached its reader is no success: a full disk (here /dev/full) fails
// the program, which says so.
void TestCommandLine::answerThatCannotBeWrittenFails_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("says");
    // Two rows per program, --help and --version, each expecting the same failure text with that
    // program's name.
    for (const auto &[name, path] : kPrograms)
        for (const char *argument : {"--help", "--version"})
            QTest::addRow("%s %s", name, argument)
                << path << QString::fromLatin1(argument)
                << QStringLiteral("%1: no se puede escribir la salida: %2\n")
                       .arg(QString::fromLatin1(name),
                            QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

void TestCommandLine::answerThatCannotBeWrittenFails() {
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(QString, says);
    // Standard output goes to /dev/full, where every write fails with ENOSPC; the program must
    // exit 1 and print exactly the expected message on standard error.
    const Run r = run(program, {argument}, QStringLiteral("/dev/full"));
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, says);
}

// The test runs without a GUI application of its own, so it needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
