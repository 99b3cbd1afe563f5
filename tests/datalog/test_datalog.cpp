#include "cyclerecords.h"
#include "datalog.h"
#include "filebytes.h"
#include "logline.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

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

// The child side of killedWriterLeavesWholeLines: appends as fast as it can until killed.
int writeUntilKilled(const QString &folder) {
    DataLog log(folder, 0);
    QDateTime t = QDateTime::fromString(QStringLiteral("2026-12-13T04:00:00Z"), Qt::ISODate);
    for (qint64 i = 0;; ++i)
        log.append(cycleAt(t.addMSecs(i).toString(Qt::ISODate), 20.0 + double(i % 1000) / 16));
}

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
    void missingFolderReportedOnceThenResumes();
    void fullDiskReportedOnceKeepsWholeLinesThenResumes();
    void killedWriterLeavesWholeLines();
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
    QTest::addColumn<QStringList>("expired");
    QTest::newRow("keep all") << 0 << QStringList();
    QTest::newRow("keep 90") << 90 << QStringList{"talvor-2026-09-13.csv"};
    QTest::newRow("keep 1") << 1
                            << QStringList{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv",
                                           "talvor-2026-12-11.csv"};
}

void tst_DataLog::expired() {
    QFETCH(int, keepDays);
    QFETCH(QStringList, expired);
    const QStringList names{"talvor-2026-09-13.csv", "talvor-2026-09-14.csv",
                            "talvor-2026-12-11.csv", "talvor-2026-12-12.csv",
                            "talvor-2026-12-13.csv", "notes.txt"};
    QCOMPARE(expiredLogFiles(names, QDate(2026, 12, 13), keepDays), expired);
}

void tst_DataLog::rotatesAtMidnightUtc() {
    QTemporaryDir dir;
    DataLog log(dir.path(), 0);
    log.append(cycleAt("2026-12-13T23:59:58Z", 21));
    log.append(cycleAt("2026-12-13T23:59:59Z", 22));
    QCOMPARE(log.currentPath(), dir.filePath("talvor-2026-12-13.csv"));
    // Midnight UTC is 21:00 at UTC-3: the day of the record's UTC time decides.
    log.append(cycleAt("2026-12-13T21:00:00-03:00", 23));
    QCOMPARE(log.currentPath(), dir.filePath("talvor-2026-12-14.csv"));

    QCOMPARE(readAll(dir.filePath("talvor-2026-12-13.csv")),
             logHeader() + "2026-12-13T23:59:58Z,21,good,20,30,0\n"
                           "2026-12-13T23:59:59Z,22,good,20,30,0\n");
    QCOMPARE(readAll(dir.filePath("talvor-2026-12-14.csv")),
             logHeader() + "2026-12-14T00:00:00Z,23,good,20,30,0\n");

    // A restart on the same day appends, with no second header.
    DataLog again(dir.path(), 0);
    again.append(cycleAt("2026-12-14T00:00:01Z", 24));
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
    log.append(cycleAt("2026-12-13T04:00:00Z"));
    QStringList expected = kept + QStringList{"talvor-2026-12-13.csv"};
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

void tst_DataLog::missingFolderReportedOnceThenResumes() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("usb");
    DataLog log(folder, 90);
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    log.append(cycleAt("2026-12-13T04:00:00Z", 20));
    log.append(cycleAt("2026-12-13T04:00:01Z", 21));
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(folder + "/talvor-2026-12-13.csv"));
    QVERIFY(log.failing());
    QVERIFY(log.statusText().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    QVERIFY(!QFileInfo::exists(folder)); // not made on the spot: it may be an absent disk

    QVERIFY(QDir().mkpath(folder));
    log.append(cycleAt("2026-12-13T04:00:02Z", 22));
    QCOMPARE(recovered.count(), 1);
    QVERIFY(!log.failing());
    QCOMPARE(readAll(folder + "/talvor-2026-12-13.csv"),
             logHeader() + "2026-12-13T04:00:02Z,22,good,20,30,0\n");

    // Gone again: a new run of failures is reported again.
    QVERIFY(QDir(folder).removeRecursively());
    log.append(cycleAt("2026-12-14T00:00:00Z", 23));
    QCOMPARE(failed.count(), 2);
}

void tst_DataLog::fullDiskReportedOnceKeepsWholeLinesThenResumes() {
    QTemporaryDir dir;
    const QString path = dir.filePath("talvor-2026-12-13.csv");
    DataLog log(dir.path(), 90);
    QSignalSpy failed(&log, &DataLog::failed);
    QSignalSpy recovered(&log, &DataLog::recovered);
    log.append(cycleAt("2026-12-13T04:00:00Z", 20));
    const qint64 size = QFileInfo(path).size();

    // Room for one more line and a part of the next.
    withFileSizeLimit(rlim_t(size + 60), [&] {
        for (int s = 1; s <= 5; ++s)
            log.append(cycleAt(QStringLiteral("2026-12-13T04:00:0%1Z").arg(s), 20 + s));
    });
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.at(0).at(0).toString().contains(path));
    QVERIFY(log.statusText().contains(path));
    const QByteArray afterFailure = readAll(path);
    QCOMPARE(afterFailure, logHeader() + "2026-12-13T04:00:00Z,20,good,20,30,0\n"
                                         "2026-12-13T04:00:01Z,21,good,20,30,0\n");

    log.append(cycleAt("2026-12-13T04:00:06Z", 26));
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

int main(int argc, char *argv[]) {
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication app(argc, argv);
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    tst_DataLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_datalog.moc"
