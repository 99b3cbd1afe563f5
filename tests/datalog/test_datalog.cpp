#include "datalog/datalog.h"
#include "datalog/logline.h"
#include "support/asnobody.h"
#include "support/cyclerecords.h"
#include "support/filebytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <semaphore>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;

namespace {

// A whole record line, without its line end.
bool isRecordLine(const QByteArray &text) {
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ,[-0-9.]*,(good|fault),"
                       "-?\\d+,-?\\d+,\\d+$"));
    return line.match(QString::fromLatin1(text)).hasMatch();
}

// Runs `body` with the process's file size limit at `bytes`; writing beyond it fails as on a
// full disk, even for root.
template <typename F> void withFileSizeLimit(rlim_t bytes, F body) {
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = bytes;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}

const char *const kChildFlag = "--write-until-killed";
const char *const kAppendOnceFlag = "--append-once";

// The child side of killedWriterLeavesWholeLines: appends as fast as it is written until killed.
int writeUntilKilled(const QString &folder) {
    DataLog log(folder, 0);
    QDateTime t = QDateTime::fromString(QStringLiteral("2026-12-13T04:00:00Z"), Qt::ISODate);
    for (qint64 i = 0;; ++i) {
        log.append(cycleAt(t.addMSecs(i).toString(Qt::ISODate), 20.0 + double(i % 1000) / 16));
        log.waitForWrites();
    }
}

// The child side of refusesWhatIsNotItsOwnFile, run as the log's user: one record of
// 2026-12-14, then the status text on standard output.
int appendOnce(const QString &folder) {
    DataLog log(folder, 0);
    log.append(cycleAt(QStringLiteral("2026-12-14T04:00:00Z")));
    const bool done = log.waitForWrites(10000);
    QTextStream(stdout) << log.statusText() << Qt::endl;
    return done ? 0 : 2;
}

// The log's clock stopped at `iso`: which days it keeps does not move with the real date.
void stopClock(DataLog &log, const char *iso) {
    const QDateTime now = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    log.setClockForTest([now] { return now; });
}

// A hung disk for the log's writer: each write waits until the test lets it go (or 20 s).
struct HeldWriter {
    std::shared_ptr<std::counting_semaphore<1000>> gate =
        std::make_shared<std::counting_semaphore<1000>>(0);
    std::shared_ptr<std::atomic<int>> waiting = std::make_shared<std::atomic<int>>(0);

    void hold(DataLog &log) {
        log.setBeforeWrite([gate = gate, waiting = waiting] {
            ++*waiting;
            (void)gate->try_acquire_for(std::chrono::seconds(20));
        });
    }
    void release() { gate->release(500); }
};

} // namespace

class tst_DataLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void line_data();
    void line();
    void names_data();
    void names();
    void expired_data();
    void expired();
    void rotatesAtMidnightUtc();
    void halfWrittenLineIsEndedFirst();
    void cleanupRemovesOnlyOwnOldFiles();
    void clockYearsAheadKeepsTheFiles();
    void missingFolderReportedOnceThenResumes();
    void fullDiskReportedOnceKeepsWholeLinesThenResumes();
    void killedWriterLeavesWholeLines();
    void hungDiskNeverHoldsTheCycle();
    void refusesWhatIsNotItsOwnFile_data();
    void refusesWhatIsNotItsOwnFile();
    void recordLine_data();
    void recordLine();
    void controllerFolder_data();
    void controllerFolder();
    void subFoldersStayInsideTheFolder();
    void onlyTheKeptDaysAreWritten();
    void forgottenSubFolders_data();
    void forgottenSubFolders();
};

void tst_DataLog::initTestCase() {
    // A comma-decimal locale must not reach the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void tst_DataLog::line_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<std::optional<double>>("reading");
    QTest::addColumn<int>("output");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole degrees") << "2026-12-13T04:05:06Z" << std::optional(27.0) << 0
                                   << QByteArray("2026-12-13T04:05:06Z,27,good,20,30,0\n");
    QTest::newRow("fraction with a dot")
        << "2026-12-13T04:05:06Z" << std::optional(23.4375) << 1
        << QByteArray("2026-12-13T04:05:06Z,23.4375,good,20,30,1\n");
    QTest::newRow("below zero") << "2026-12-13T04:05:06Z" << std::optional(-0.5) << 2
                                << QByteArray("2026-12-13T04:05:06Z,-0.5,good,20,30,2\n");
    QTest::newRow("four decimals at most")
        << "2026-12-13T04:05:06Z" << std::optional(25.04803406880286) << 0
        << QByteArray("2026-12-13T04:05:06Z,25.048,good,20,30,0\n");
    QTest::newRow("no minus zero") << "2026-12-13T04:05:06Z" << std::optional(-0.00001) << 0
                                   << QByteArray("2026-12-13T04:05:06Z,0,good,20,30,0\n");
    QTest::newRow("fault has no value") << "2026-12-13T04:05:06Z" << std::optional<double>() << 0
                                        << QByteArray("2026-12-13T04:05:06Z,,fault,20,30,0\n");
    QTest::newRow("local time written as UTC")
        << "2026-12-13T01:05:06.250-03:00" << std::optional(30.0) << 0
        << QByteArray("2026-12-13T04:05:06Z,30,good,20,30,0\n");
}

void tst_DataLog::line() {
    QFETCH(QString, time);
    QFETCH(std::optional<double>, reading);
    QFETCH(int, output);
    QFETCH(QByteArray, expected);
    QCOMPARE(logLine(cycleAt(time, reading, output)), expected);
}

void tst_DataLog::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("day"); // invalid: not a log file
    QTest::newRow("own") << "talvor-2026-12-13.csv" << QDate(2026, 12, 13);
    QTest::newRow("impossible date") << "talvor-2026-02-30.csv" << QDate();
    QTest::newRow("other program") << "miravel-2026-12-13.csv" << QDate();
    QTest::newRow("copy") << "talvor-2026-12-13.csv.bak" << QDate();
    QTest::newRow("renamed") << "talvor-2026-12-13 (1).csv" << QDate();
    QTest::newRow("short year") << "talvor-26-12-13.csv" << QDate();
    QTest::newRow("signed year") << "talvor-+026-12-13.csv" << QDate();
    QTest::newRow("letter for a digit") << "talvor-2026-1a-13.csv" << QDate();
    QTest::newRow("other digits") << "talvor-２０２６-12-13.csv" << QDate();
}

void tst_DataLog::names() {
    QFETCH(QString, name);
    QFETCH(QDate, day);
    QCOMPARE(logFileDay(name).value_or(QDate()), day);
    if (day.isValid())
        QCOMPARE(logFileName(day), name);
}

void tst_DataLog::expired_data() {
    QTest::addColumn<int>("keepDays");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("more"); // names besides the common ones
    QTest::addColumn<QDate>("newestWritten");
    QTest::addColumn<QStringList>("expired");
    const QDate today(2026, 12, 13);
    const QDate none;
    QTest::newRow("keep all") << 0 << today << QStringList() << none << QStringList();
    QTest::newRow("keep 90") << 90 << today << QStringList() << none
                             << QStringList{"talvor-2026-09-13.csv"};
    QTest::newRow("keep 1") << 1 << today << QStringList() << none
                            << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv",
                                           "talvor-2026-12-11.csv"};
    // Counted from the day after the newest file, 2026-12-13, not from 2031.
    QTest::newRow("clock years ahead")
        << 90 << QDate(2031, 6, 1) << QStringList() << none
        << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv"};
    QTest::newRow("back from years ahead: the file of then is kept")
        << 90 << today << QStringList{"talvor-2031-06-01.csv"} << none
        << QStringList{"talvor-2026-09-13.csv"};
    QTest::newRow("after months switched off")
        << 90 << QDate(2027, 6, 1) << QStringList() << none
        << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv"};
    // A folder no longer written: the day the log last wrote elsewhere counts as its newest
    // file, so that its last files go in their turn; with the clock years ahead of that day,
    // from the day after it.
    QTest::newRow("no longer written, the log wrote today")
        << 1 << QDate(2027, 6, 1) << QStringList() << QDate(2027, 6, 1)
        << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv", "talvor-2026-12-11.csv",
                       "talvor-2026-12-12.csv", "talvor-2026-12-13.csv"};
    QTest::newRow("no longer written, clock years ahead of what the log wrote")
        << 50 << QDate(2031, 6, 1) << QStringList() << QDate(2027, 1, 31)
        << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv", "talvor-2026-12-11.csv",
                       "talvor-2026-12-12.csv"};
}

void tst_DataLog::expired() {
    QFETCH(int, keepDays);
    QFETCH(QDate, today);
    QFETCH(QStringList, more);
    QFETCH(QDate, newestWritten);
    QFETCH(QStringList, expired);
    const QStringList names =
        QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv", "talvor-2026-12-11.csv",
                    "talvor-2026-12-12.csv", "talvor-2026-12-13.csv", "notes.txt"} +
        more;
    QCOMPARE(expiredLogFiles(names, today, keepDays, newestWritten), expired);
}

void tst_DataLog::rotatesAtMidnightUtc() {
    QTemporaryDir dir;
    DataLog log(dir.path(), 0);
    log.append(cycleAt("2026-12-13T23:59:58Z", 21));
    log.append(cycleAt("2026-12-13T23:59:59Z", 22));
    QVERIFY(log.waitForWrites());
    QCOMPARE(log.currentPath(), dir.filePath("talvor-2026-12-13.csv"));
    // Midnight UTC is 21:00 at UTC-3: the day of the record's UTC time decides.
    log.append(cycleAt("2026-12-13T21:00:00-03:00", 23));
    QVERIFY(log.waitForWrites());
    QCOMPARE(log.currentPath(), dir.filePath("talvor-2026-12-14.csv"));

    QCOMPARE(readAll(dir.filePath("talvor-2026-12-13.csv")),
             logHeader() + "2026-12-13T23:59:58Z,21,good,20,30,0\n"
                           "2026-12-13T23:59:59Z,22,good,20,30,0\n");
    QCOMPARE(readAll(dir.filePath("talvor-2026-12-14.csv")),
             logHeader() + "2026-12-14T00:00:00Z,23,good,20,30,0\n");

    // A restart on the same day appends, with no second header.
    DataLog again(dir.path(), 0);
    again.append(cycleAt("2026-12-14T00:00:01Z", 24));
    QVERIFY(again.waitForWrites());
    QCOMPARE(readAll(dir.filePath("talvor-2026-12-14.csv")),
             logHeader() + "2026-12-14T00:00:00Z,23,good,20,30,0\n"
                           "2026-12-14T00:00:01Z,24,good,20,30,0\n");
}

void tst_DataLog::halfWrittenLineIsEndedFirst() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talvor-2026-12-13.csv");
    writeAll(path, logHeader() + "2026-12-13T04:00:00Z,21,good,20,30,0\n2026-12-13T04:00:01Z,2");
    DataLog log(dir.path(), 0);
    log.append(cycleAt("2026-12-13T04:00:05Z", 25));
    QVERIFY(log.waitForWrites());
    QCOMPARE(readAll(path), logHeader() + "2026-12-13T04:00:00Z,21,good,20,30,0\n"
                                          "2026-12-13T04:00:01Z,2\n"
                                          "2026-12-13T04:00:05Z,25,good,20,30,0\n");
}

void tst_DataLog::cleanupRemovesOnlyOwnOldFiles() {
    QTemporaryDir dir;
    const QStringList old{"talvor-2026-09-01.csv", "talvor-2026-09-13.csv"};
    const QStringList kept{"talvor-2026-09-14.csv",     "talvor-2026-12-12.csv",
                           "talvor-2026-01-01.csv.bak", "talvor-notas.csv",
                           "otro-2020-01-01.csv",       "talvor-2026-02-30.csv"};
    for (const QString &name : old + kept)
        writeAll(dir.filePath(name), "x\n");
    DataLog log(dir.path(), 90);
    stopClock(log, "2026-12-13T04:00:00Z");
    log.append(cycleAt("2026-12-13T04:00:00Z"));
    QVERIFY(log.waitForWrites());
    QStringList expected = kept + QStringList{"talvor-2026-12-13.csv"};
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

// One cycle with the clock set years ahead leaves the recent files where they are.
void tst_DataLog::clockYearsAheadKeepsTheFiles() {
    QTemporaryDir dir;
    const QStringList recent{"talvor-2026-12-11.csv", "talvor-2026-12-12.csv",
                             "talvor-2026-12-13.csv"};
    for (const QString &name : recent)
        writeAll(dir.filePath(name), "x\n");
    DataLog log(dir.path(), 90);
    stopClock(log, "2031-06-01T04:00:00Z");
    log.append(cycleAt("2031-06-01T04:00:00Z"));
    QVERIFY(log.waitForWrites());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             recent + QStringList{"talvor-2031-06-01.csv"});
}

void tst_DataLog::missingFolderReportedOnceThenResumes() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("usb");
    DataLog log(folder, 90);
    stopClock(log, "2026-12-13T04:00:00Z");
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    log.append(cycleAt("2026-12-13T04:00:00Z", 20));
    log.append(cycleAt("2026-12-13T04:00:01Z", 21));
    QVERIFY(log.waitForWrites());
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(folder + "/talvor-2026-12-13.csv"));
    QVERIFY(log.failing());
    QVERIFY(log.statusText().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    QVERIFY(!QFileInfo::exists(folder)); // not made on the spot: it may be an absent disk

    QVERIFY(QDir().mkpath(folder));
    log.append(cycleAt("2026-12-13T04:00:02Z", 22));
    QVERIFY(log.waitForWrites());
    QCOMPARE(recovered.count(), 1);
    QVERIFY(!log.failing());
    QCOMPARE(readAll(folder + "/talvor-2026-12-13.csv"),
             logHeader() + "2026-12-13T04:00:02Z,22,good,20,30,0\n");

    // Gone again: a new run of failures is reported again.
    QVERIFY(QDir(folder).removeRecursively());
    log.append(cycleAt("2026-12-14T00:00:00Z", 23));
    QVERIFY(log.waitForWrites());
    QCOMPARE(failed.count(), 2);
}

void tst_DataLog::fullDiskReportedOnceKeepsWholeLinesThenResumes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talvor-2026-12-13.csv");
    DataLog log(dir.path(), 90);
    stopClock(log, "2026-12-13T04:00:00Z");
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    log.append(cycleAt("2026-12-13T04:00:00Z", 20));
    QVERIFY(log.waitForWrites());
    const qint64 size = QFileInfo(path).size();

    // Room for one more line and a part of the next.
    withFileSizeLimit(rlim_t(size + 60), [&] {
        for (int s = 1; s <= 5; ++s)
            log.append(cycleAt(QStringLiteral("2026-12-13T04:00:0%1Z").arg(s), 20 + s));
        QVERIFY(log.waitForWrites());
    });
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(path));
    QVERIFY(log.statusText().contains(path));
    const QByteArray afterFailure = readAll(path);
    QCOMPARE(afterFailure, logHeader() + "2026-12-13T04:00:00Z,20,good,20,30,0\n"
                                         "2026-12-13T04:00:01Z,21,good,20,30,0\n");

    log.append(cycleAt("2026-12-13T04:00:06Z", 26));
    QVERIFY(log.waitForWrites());
    QCOMPARE(recovered.count(), 1);
    QCOMPARE(readAll(path), afterFailure + "2026-12-13T04:00:06Z,26,good,20,30,0\n");
}

void tst_DataLog::killedWriterLeavesWholeLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talvor-2026-12-13.csv");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {kChildFlag, dir.path()});
    QVERIFY(child.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 200000; }, 30000));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Whatever the kill cut, the next writer's line stands on its own: at most the one line
    // the kill cut short is broken, and it is ended before the next one.
    DataLog log(dir.path(), 0);
    log.append(cycleAt("2026-12-13T05:00:00Z", 30));
    QVERIFY(log.waitForWrites());
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith(logHeader()));
    QVERIFY(bytes.endsWith('\n'));
    const QList<QByteArray> lines = bytes.mid(logHeader().size()).chopped(1).split('\n');
    QVERIFY(lines.size() > 1000);
    QCOMPARE(lines.last(), QByteArray("2026-12-13T05:00:00Z,30,good,20,30,0"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!isRecordLine(lines.at(i)))
            QCOMPARE(i, lines.size() - 2);
}

// A disk that does not answer: appends return at once, the queue fills, further lines are
// dropped and counted, and once the disk answers the queued lines are written in order.
void tst_DataLog::hungDiskNeverHoldsTheCycle() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talvor-2026-12-13.csv");
    DataLog log(dir.path(), 0);
    HeldWriter disk;
    disk.hold(log);
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    const QDateTime start = QDateTime::fromString("2026-12-13T04:00:00Z", Qt::ISODate);
    auto record = [&](int i) { return cycleAt(start.addSecs(i).toString(Qt::ISODate), 20 + i); };

    log.append(record(0));
    QTRY_COMPARE(disk.waiting->load(), 1); // the writer is stuck on the first line
    for (int i = 1; i <= DataLog::kQueueLines; ++i)
        log.append(record(i));
    QCOMPARE(log.droppedLines(), 0);
    QVERIFY(!log.failing());
    for (int i = 1; i <= 5; ++i)
        log.append(record(DataLog::kQueueLines + i));
    QCOMPARE(log.droppedLines(), 5);
    QCOMPARE(log.statusText(), "Registro de datos: el disco no responde al escribir " + path +
                                   "; 5 líneas descartadas");
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains("el disco no responde"));
    QCOMPARE(disk.waiting->load(), 1);

    disk.release();
    QVERIFY(log.waitForWrites());
    QCOMPARE(recovered.count(), 1);
    QCOMPARE(log.statusText(), "Registro de datos: " + path + " (5 líneas descartadas)");
    QByteArray expected = logHeader();
    for (int i = 0; i <= DataLog::kQueueLines; ++i)
        expected += logLine(record(i));
    QCOMPARE(readAll(path), expected);
}

void tst_DataLog::refusesWhatIsNotItsOwnFile_data() {
    QTest::addColumn<QString>("placed"); // what stands at the day's path before the log opens it
    QTest::addColumn<QString>("reason"); // empty: the log writes it
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("the user's own file") << "own"
                                         << "";
    QTest::newRow("a link to a file of the user") << "link"
                                                  << "es un enlace simbólico, que no se sigue";
    QTest::newRow("a link to nowhere") << "dangling"
                                       << "es un enlace simbólico, que no se sigue";
    QTest::newRow("a FIFO") << "fifo"
                            << "es una FIFO, no un archivo común";
    QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("another user's file that all may write")
        << "foreign"
        << "el archivo es de otro usuario (uid 0)";
}

// In a folder that other users may write, the day's file may have been put there by one of
// them. Run as an ordinary user (nobody when the tests run as root, who may write anything);
// another user's file needs root to make, so that case runs only as root.
void tst_DataLog::refusesWhatIsNotItsOwnFile() {
    QFETCH(QString, placed);
    QFETCH(QString, reason);
    const bool root = ::geteuid() == 0;
    if (placed == "foreign" && !root)
        QSKIP("making another user's file needs root");
    uid_t user = ::geteuid();
    gid_t group = ::getegid();
    if (root) {
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        user = nobody->pw_uid;
        group = nobody->pw_gid;
    }

    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("compartida");
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString path = folder + "/talvor-2026-12-14.csv";
    const QByteArray native = QFile::encodeName(path);
    const QString precious = dir.filePath("precioso.txt"); // the user's, outside the folder
    writeAll(precious, "secreto\n");
    QCOMPARE(::chown(QFile::encodeName(precious).constData(), user, group), 0);
    const QString nowhere = dir.filePath("nuevo.txt");
    if (placed == "own") {
        writeAll(path, logHeader());
        QCOMPARE(::chown(native.constData(), user, group), 0);
    } else if (placed == "link") {
        QVERIFY(QFile::link(precious, path));
    } else if (placed == "dangling") {
        QVERIFY(QFile::link(nowhere, path));
    } else if (placed == "fifo") {
        QCOMPARE(::mkfifo(native.constData(), 0666), 0);
        QCOMPARE(::chmod(native.constData(), 0666), 0); // past the umask: the user may open it
    } else if (placed == "folder") {
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(::chmod(native.constData(), 0777), 0);
    } else if (placed == "foreign") {
        writeAll(path, "x\n");
        QCOMPARE(::chmod(native.constData(), 0666), 0);
    }

    QProcess child;
    QStringList command{QCoreApplication::applicationFilePath(), kAppendOnceFlag, folder};
    if (root)
        command = QStringList{"--reuid=nobody", "--regid=" + QString::number(group),
                              "--clear-groups", "--", reachableByNobody(command.takeFirst())} +
                  command;
    child.start(root ? QStringLiteral("setpriv") : command.takeFirst(), command);
    QVERIFY(child.waitForFinished(20000)); // nothing blocks the writer: not a FIFO either
    QCOMPARE(child.exitCode(), 0);
    const QString status = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (reason.isEmpty()) {
        QCOMPARE(status, "Registro de datos: " + path);
        QVERIFY(readAll(path).endsWith(logLine(cycleAt("2026-12-14T04:00:00Z"))));
    } else {
        QCOMPARE(status, "Registro de datos: no se puede escribir " + path + ": " + reason +
                             ". Se reintenta en cada ciclo");
    }
    QCOMPARE(readAll(precious), QByteArray("secreto\n"));
    QVERIFY(!QFileInfo::exists(nowhere));
    if (placed == "foreign")
        QCOMPARE(readAll(path), QByteArray("x\n"));
}

// What a monitor writes: the fields it did not receive stay empty.
void tst_DataLog::recordLine_data() {
    QTest::addColumn<std::optional<double>>("reading");
    QTest::addColumn<std::optional<int>>("minC");
    QTest::addColumn<std::optional<int>>("maxC");
    QTest::addColumn<std::optional<int>>("output");
    QTest::addColumn<QByteArray>("expected");
    const std::optional<int> none;
    QTest::newRow("serial: the reading only") << std::optional(27.0) << none << none << none
                                              << QByteArray("2026-12-13T04:05:06Z,27,good,,,\n");
    QTest::newRow("broker fault without a band") << std::optional<double>() << none << none << none
                                                 << QByteArray("2026-12-13T04:05:06Z,,fault,,,\n");
    QTest::newRow("plant: band and output")
        << std::optional(23.5) << std::optional(20) << std::optional(30) << std::optional(1)
        << QByteArray("2026-12-13T04:05:06Z,23.5,good,20,30,1\n");
    QTest::newRow("a value that is no number is a fault")
        << std::optional(std::nan("")) << std::optional(-5) << std::optional(5) << none
        << QByteArray("2026-12-13T04:05:06Z,,fault,-5,5,\n");
    // The field's six whole digits, as the log's reader takes them: past them, a fault.
    QTest::newRow("six whole digits") << std::optional(-999999.9999) << none << none << none
                                      << QByteArray("2026-12-13T04:05:06Z,-999999.9999,good,,,\n");
    QTest::newRow("a million degrees is a fault")
        << std::optional(999999.99996) << none << none << none
        << QByteArray("2026-12-13T04:05:06Z,,fault,,,\n");
    QTest::newRow("1e300 is a fault") << std::optional(1e300) << none << none << none
                                      << QByteArray("2026-12-13T04:05:06Z,,fault,,,\n");
}

void tst_DataLog::recordLine() {
    QFETCH(std::optional<double>, reading);
    QFETCH(std::optional<int>, minC);
    QFETCH(std::optional<int>, maxC);
    QFETCH(std::optional<int>, output);
    QFETCH(QByteArray, expected);
    LogRecord record;
    record.timeUtc = QDateTime::fromString(QStringLiteral("2026-12-13T04:05:06.700Z"), Qt::ISODate);
    record.reading = reading;
    record.minC = minC;
    record.maxC = maxC;
    record.output = output;
    QCOMPARE(logLine(record), expected);
}

void tst_DataLog::controllerFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "sala-2_B.v3"
                           << "sala-2_B.v3";
    QTest::newRow("parent") << ".."
                            << "%2E.";
    QTest::newRow("self") << "."
                          << "%2E";
    QTest::newRow("hidden") << ".oculto"
                            << "%2Eoculto";
    QTest::newRow("slash") << "a/../b"
                           << "a%2F..%2Fb";
    QTest::newRow("the escape itself") << "a%2Fb"
                                       << "a%252Fb";
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01") << "a%0Ab%09c%01";
    QTest::newRow("spaces and accents")
        << QStringLiteral("cámara fría") << "c%C3%A1mara%20fr%C3%ADa";
    QTest::newRow("empty") << ""
                           << "%";
    const QString longName(300, QLatin1Char('x'));
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(longName.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    QTest::newRow("long") << longName << QString(180, QLatin1Char('x')) + u'~' + hash;
    // Cut at 180 bytes, the escapes stay whole.
    const QString slashes(100, QLatin1Char('/'));
    const QString slashHash = QString::fromLatin1(
        QCryptographicHash::hash(slashes.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    QTest::newRow("long escapes") << slashes
                                  << QStringLiteral("%2F").repeated(60) + u'~' + slashHash;
}

void tst_DataLog::controllerFolder() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(controllerFolderName(name), folder);
}

// The monitor's plant log: one sub-folder per controller, made inside a folder that must be
// there, never a link out of it nor another user's folder; a name that would leave the folder
// is not written at all.
void tst_DataLog::subFoldersStayInsideTheFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("planta");
    const QString outside = dir.filePath("fuera");
    QVERIFY(QDir().mkdir(outside));
    LogRecord record;
    record.timeUtc = QDateTime::fromString(QStringLiteral("2026-12-13T04:05:06Z"), Qt::ISODate);
    record.reading = 21.5;
    {
        // No folder: nothing is made, not even the sub-folder.
        DataLog log(folder, 90);
        stopClock(log, "2026-12-13T04:05:06Z");
        log.appendRecord(record, "r1");
        QVERIFY(log.waitForWrites());
        QVERIFY(log.failing());
        QVERIFY(!QFileInfo::exists(folder));
    }
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::link(outside, folder + "/enlace"));
    const bool root = ::geteuid() == 0;
    if (root) {
        QVERIFY(QDir().mkdir(folder + "/ajena"));
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QCOMPARE(::chown(QFile::encodeName(folder + "/ajena").constData(), nobody->pw_uid,
                         nobody->pw_gid),
                 0);
    }
    DataLog log(folder, 90);
    stopClock(log, "2026-12-13T04:05:06Z");
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    for (const char *sub : {"r1", "r2", "..", ".", "a/b", "../fuera"})
        log.appendRecord(record, QString::fromLatin1(sub));
    QVERIFY(log.waitForWrites());
    QVERIFY(!log.failing());
    const QByteArray line = logHeader() + "2026-12-13T04:05:06Z,21.5,good,,,\n";
    QCOMPARE(readAll(folder + "/r1/talvor-2026-12-13.csv"), line);
    QCOMPARE(readAll(folder + "/r2/talvor-2026-12-13.csv"), line);
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());

    // A link or another user's folder in its place is not written; the others go on, and the
    // log stays failing until the one that failed is written again.
    log.appendRecord(record, "enlace");
    if (root)
        log.appendRecord(record, "ajena");
    log.appendRecord(record, "r1");
    QVERIFY(log.waitForWrites());
    QCOMPARE(failed.count(), 1);
    QVERIFY(log.failing());
    QVERIFY2(log.statusText().contains(folder + "/enlace") || log.statusText().contains("ajena"),
             qPrintable(log.statusText()));
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    if (root)
        QCOMPARE(QDir(folder + "/ajena").entryList(QDir::Files), QStringList());
    QVERIFY(QFile::remove(folder + "/enlace"));
    if (root)
        QVERIFY(QDir(folder + "/ajena").removeRecursively());
    log.appendRecord(record, "enlace");
    if (root)
        log.appendRecord(record, "ajena");
    QVERIFY(log.waitForWrites());
    QVERIFY(!log.failing());
    QCOMPARE(recovered.count(), 1);
    QCOMPARE(readAll(folder + "/enlace/talvor-2026-12-13.csv"), line);

    // What root may do differs: the same again as an ordinary user.
    if (root) {
        QString output;
        QVERIFY2(rerunAsNobody("subFoldersStayInsideTheFolder", &output), qPrintable(output));
    }
}

// A peer's times may name any day: only the days the clean-up keeps (keep_days before today up
// to tomorrow, by our clock) are written, so a controller whose time goes back a day at each
// message makes no more files than those. Old files are looked for once a day, not per line.
void tst_DataLog::onlyTheKeptDaysAreWritten() {
    QTemporaryDir dir;
    QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-13T12:00:00Z"), Qt::ISODate);
    DataLog log(dir.path(), 5);
    log.setClockForTest([&now] { return now; });
    LogRecord record;
    record.reading = 21;
    for (int back = 0; back < 3000; ++back) {
        record.timeUtc = now.addDays(-back);
        log.appendRecord(record, "atras");
    }
    for (const int ahead : {1, 2, 400}) {
        record.timeUtc = now.addDays(ahead);
        log.appendRecord(record, "atras");
    }
    QVERIFY(log.waitForWrites());
    QVERIFY(!log.failing());
    QCOMPARE(log.outsideDaysLines(), 3000 - 6 + 2);
    const QDir folder(dir.filePath("atras"));
    const auto days = [&] {
        QStringList names = folder.entryList(QDir::Files, QDir::Name);
        for (QString &name : names)
            name = name.mid(7 + 5, 5); // MM-DD
        return names.join(u' ');
    };
    QCOMPARE(days(), QStringLiteral("12-08 12-09 12-10 12-11 12-12 12-13 12-14"));

    // An old file put there is found at the first line of the next day, not at every line.
    writeAll(folder.filePath("talvor-2026-11-01.csv"), "x\n");
    record.timeUtc = now;
    log.appendRecord(record, "atras");
    QVERIFY(log.waitForWrites());
    QVERIFY(folder.exists("talvor-2026-11-01.csv"));
    now = now.addDays(1);
    record.timeUtc = now;
    log.appendRecord(record, "atras");
    QVERIFY(log.waitForWrites());
    QCOMPARE(days(), QStringLiteral("12-09 12-10 12-11 12-12 12-13 12-14"));

    // Keeping every day, every day gone by is written; still nothing after tomorrow.
    DataLog all(dir.filePath("todo"), 0);
    QVERIFY(QDir().mkdir(dir.filePath("todo")));
    all.setClockForTest([&now] { return now; });
    for (const int day : {-4000, -1, 0, 1, 2}) {
        record.timeUtc = now.addDays(day);
        all.appendRecord(record);
    }
    QVERIFY(all.waitForWrites());
    QCOMPARE(QDir(dir.filePath("todo")).entryList(QDir::Files, QDir::Name),
             QStringList({"talvor-2016-01-01.csv", "talvor-2026-12-13.csv", "talvor-2026-12-14.csv",
                          "talvor-2026-12-15.csv"}));
    QCOMPARE(all.outsideDaysLines(), 1);
}

// A plant controller's sub-folder once the plant has forgotten it: its files go as the days
// kept pass, and then the folder the log made goes too; a folder the user made, or one that
// still holds anything, stays. The log keeps two days; "live" writes every day, the subject
// "c" last on `lastDay` (-1: never).
void tst_DataLog::forgottenSubFolders_data() {
    QTest::addColumn<int>("lastDay"); // of 0..4
    QTest::addColumn<bool>("userMadeIt");
    QTest::addColumn<QString>("userFile"); // put in by the user after day 0
    QTest::addColumn<QStringList>("left"); // in c at the end, the log's mark aside
    QTest::addColumn<bool>("gone");
    QTest::newRow("made by the log, every file past the days kept")
        << 0 << false << QString() << QStringList() << true;
    QTest::newRow("made by the log, a day still kept")
        << 2 << false << QString() << QStringList{"talvor-2026-12-03.csv"} << false;
    QTest::newRow("made by the log, a file of the user's in it")
        << 0 << false << QStringLiteral("notas.txt") << QStringList{"notas.txt"} << false;
    QTest::newRow("made by the log, a hidden file of the user's in it")
        << 0 << false << QStringLiteral(".notas") << QStringList{".notas"} << false;
    QTest::newRow("made by the user, the log wrote in it")
        << 0 << true << QString() << QStringList{"talvor-2026-12-01.csv"} << false;
    QTest::newRow("made by the user, empty") << -1 << true << QString() << QStringList() << false;
}

void tst_DataLog::forgottenSubFolders() {
    QFETCH(int, lastDay);
    QFETCH(bool, userMadeIt);
    QFETCH(QString, userFile);
    QFETCH(QStringList, left);
    QFETCH(bool, gone);
    QTemporaryDir dir;
    const QString c = dir.filePath("c");
    if (userMadeIt)
        QVERIFY(QDir().mkdir(c));
    QDateTime now;
    DataLog log(dir.path(), 2);
    log.setClockForTest([&now] { return now; });
    LogRecord record;
    record.reading = 21;
    for (int day = 0; day < 5; ++day) {
        now =
            QDateTime::fromString(QStringLiteral("2026-12-01T12:00:00Z"), Qt::ISODate).addDays(day);
        record.timeUtc = now;
        log.appendRecord(record, "live");
        if (day == lastDay)
            log.appendRecord(record, "c");
        QVERIFY(log.waitForWrites());
        if (day == 0 && !userFile.isEmpty())
            writeAll(c + u'/' + userFile, "x\n");
    }
    QVERIFY(!log.failing());
    QCOMPARE(!QFileInfo::exists(c), gone);
    if (!gone) {
        QStringList inC =
            QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        inC.removeOne(".orvelo-log");
        QCOMPARE(inC, left);
    }
    QCOMPARE(
        QDir(dir.filePath("live")).entryList(QDir::Files, QDir::Name),
        QStringList({"talvor-2026-12-03.csv", "talvor-2026-12-04.csv", "talvor-2026-12-05.csv"}));
    const QStringList folders = gone ? QStringList{"live"} : QStringList{"c", "live"};
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             folders);

    // Removing is the log's user's doing: the same as nobody, whom permissions do stop.
    if (::geteuid() == 0 && QByteArrayView(QTest::currentDataTag()) ==
                                QByteArrayView("made by the log, every file past the days kept")) {
        QString output;
        QVERIFY2(rerunAsNobody("forgottenSubFolders", &output), qPrintable(output));
    }
}

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], kAppendOnceFlag) == 0) {
        QCoreApplication app(argc, argv);
        return appendOnce(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    tst_DataLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_datalog.moc"
