/*
 * Checks the shift-log report from text to disk. assembleReport builds the report string from the
 * operator's text, a ready-made date and time, the chosen shift and the problem flags.
 * reportFileBytes turns that string into single-byte code page bytes closed by CR LF. writeReport
 * puts those bytes at a path and returns an empty string on success or a reason on failure. The
 * disk tests expect a failed write to keep any earlier report, leave no other file in the folder
 * and never create a missing folder, and withoutZone is checked to drop the zone field from a time
 * format.
 */
#include "shiftlog/clocktext.h"
#include "shiftlog/shiftreport.h"
#include "support/asnobody.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orvelo;

// Lets Shift be stored in QTest's data columns and read back by QFETCH; the Shift column in
// assemble_data needs it to compile.
Q_DECLARE_METATYPE(orvelo::Shift)

namespace {

// Last line of every expected report; reportOf ends with it and adds no line break after it.
const QString marker = QStringLiteral("--------------------------------------------- FIN "
                                      "---------------------------------------------");
// The stamp assembleReport must build from the date 07/03/2024 and time 14:05:09 that assemble()
// passes in; the wide gaps are part of the expected text.
const QString stamp =
    QStringLiteral("Reporte generado (fecha):      07/03/2024     Hora:     14:05:09");

// The report as the file's line table has it: the operator's lines behind the file name,
// two empty lines, the stamp, two empty lines, the choice line and the end marker.
QString reportOf(QStringList operatorLines, const QString &choice) {
    // first() needs a non-empty list, so each row passes at least one operator line, using an
    // empty string for an empty line.
    operatorLines.first().prepend(QStringLiteral("Reporte.txt   "));
    // Example: {"Falla"} with "Primer Turno" gives "Reporte.txt   Falla", "", "", stamp, "", "",
    // "Primer Turno" and the marker, joined by CR LF with none after the marker.
    return (operatorLines +
            QStringList{QString(), QString(), stamp, QString(), QString(), choice, marker})
        .join(QStringLiteral("\r\n"));
}

} // namespace

class tst_ShiftReport : public QObject {
    Q_OBJECT
private slots:
    void assemble_data();
    void assemble();
    void fileBytes_data();
    void fileBytes();
    void replacesLongerReportWhole();
    void missingFolderIsNotCreated();
    void failedWriteKeepsEarlierReport();
    void unsyncableFolderKeepsEarlierReport();
    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
};

void tst_ShiftReport::assemble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Shift>("shift");
    QTest::addColumn<int>("problems");
    QTest::addColumn<QString>("expected");

    // The Problems wrapper starts the chain so each | yields flags; int() stores them in the int
    // column, and Problems::fromInt turns them back in assemble().
    const int all =
        int(Problems(Problem::Ventilador) | Problem::Calentador | Problem::Sistema | Problem::Otro);
    // An empty text still leaves the file name and its three blanks on the first line, and with no
    // shift or problem the choice line is empty, giving eight lines.
    QTest::newRow("empty text: eight lines")
        << QString() << Shift::None << 0
        << QStringLiteral("Reporte.txt   \r\n\r\n\r\n") + stamp +
               QStringLiteral("\r\n\r\n\r\n\r\n") + marker;
    // A trailing CR LF ends with an empty operator line, so three empty lines come before the
    // stamp.
    QTest::newRow("text ending with a line break")
        << QStringLiteral("Sin novedad\r\n") << Shift::Primer << 0
        << reportOf({QStringLiteral("Sin novedad"), QString()}, QStringLiteral("Primer Turno"));
    // A TAB at the start of a later line is kept as it was typed.
    QTest::newRow("several lines") << QStringLiteral("Uno\r\n\tDos") << Shift::Tercer << 0
                                   << reportOf({QStringLiteral("Uno"), QStringLiteral("\tDos")},
                                               QStringLiteral("Tercer Turno"));
    // The problems follow the shift name, each behind a TAB, in the fixed order Ventilador,
    // Calentador, Sistema, Otro.
    QTest::newRow("shift and all four problems, in order")
        << QStringLiteral("Falla") << Shift::Segundo << all
        << reportOf({QStringLiteral("Falla")},
                    QStringLiteral("Segundo Turno\tProblema con Ventilador\tProblema con "
                                   "Calentador\tProblema con Sistema\tOtro tipo de Problema"));
    // With Shift::None the shift name is empty, but the TAB before the first problem stays.
    QTest::newRow("problems without a shift start with a TAB")
        << QStringLiteral("x") << Shift::None << int(Problem::Sistema)
        << reportOf({QStringLiteral("x")}, QStringLiteral("\tProblema con Sistema"));
    QTest::newRow("Tiempo Extra is written as Turno Extra")
        << QStringLiteral("x") << Shift::Extra << int(Problem::Otro)
        << reportOf({QStringLiteral("x")}, QStringLiteral("Turno Extra\tOtro tipo de Problema"));
}

void tst_ShiftReport::assemble() {
    QFETCH(QString, text);
    QFETCH(Shift, shift);
    QFETCH(int, problems);
    QFETCH(QString, expected);
    // Date and time go in as ready-made text, so the expected stamp does not depend on the locale.
    QCOMPARE(assembleReport(text, QStringLiteral("07/03/2024"), QStringLiteral("14:05:09"), shift,
                            Problems::fromInt(problems)),
             expected);
}

void tst_ShiftReport::fileBytes_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QByteArray>("expected");

    // The report ends with exactly one CR LF and has no byte-order mark in front of it.
    QTest::newRow("closed by CR LF, no byte-order mark")
        << QStringLiteral("FIN") << QByteArray("FIN\r\n");
    // Accented letters and signs must each come out as the single code page byte shown, not as a
    // multi-byte UTF-8 sequence.
    QTest::newRow("Spanish letters in the code page")
        << QStringLiteral("pestaña Bitácora ¿Qué? 25°")
        << QByteArray("pesta\xf1"
                      "a Bit\xe1"
                      "cora \xbfQu\xe9? 25\xb0\r\n");
    // Signs the code page keeps in the range 0x80 to 0x9F must map to the bytes shown there.
    QTest::newRow("code page signs above 0x7F")
        << QStringLiteral("€ – “x” …") << QByteArray("\x80 \x96 \x93x\x94 \x85\r\n");
    // Each character the code page lacks becomes a single ?, and the blanks between them stay.
    QTest::newRow("missing characters become ?")
        << QStringLiteral("Ā ✓ Ω") << QByteArray("? ? ?\r\n");
    // The emoji is two UTF-16 units but one character, so it gives one ? and not two.
    QTest::newRow("a surrogate pair is one character")
        << QStringLiteral("a😀b") << QByteArray("a?b\r\n");
    // An unpaired high surrogate gives one ?, and the letter after it is not taken as its low
    // half.
    QTest::newRow("a lone surrogate does not swallow the next one")
        << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xD800) +
               QStringLiteral("c")
        << QByteArray("a?b?c\r\n");
}

void tst_ShiftReport::fileBytes() {
    QFETCH(QString, report);
    QFETCH(QByteArray, expected);
    QCOMPARE(reportFileBytes(report), expected);
}

// Writing over a 10000-byte file must leave only the new 7 bytes, and the listing, hidden files
// included, must show no temporary file left beside it.
void tst_ShiftReport::replacesLongerReportWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reporte.txt"));
    writeAll(path, QByteArray(10000, 'x'));

    // An empty reason means the write succeeded.
    QCOMPARE(writeReport(path, QStringLiteral("Corto")), QString());
    QCOMPARE(readAll(path), QByteArray("Corto\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Reporte.txt")});
}

void tst_ShiftReport::missingFolderIsNotCreated() {
    QTemporaryDir dir;
    // The folder cap23 does not exist, so writeReport has to give a reason and must not create it.
    const QString path = dir.filePath(QStringLiteral("cap23/Reporte.txt"));
    QVERIFY(!writeReport(path, QStringLiteral("Hola")).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cap23"))));
}

void tst_ShiftReport::failedWriteKeepsEarlierReport() {
    // A file size limit stands in for a full disk; it holds even for root.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reporte.txt"));
    writeAll(path, QByteArray("Anterior\r\n"));

    // The current limit is saved so it can be restored right after the write and later tests are
    // not capped.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Going over RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; with the
    // signal ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 characters is far above the 4096-byte limit, so the write has to fail part-way
    // through.
    const QString reason = writeReport(path, QString(100000, QLatin1Char('n')));
    // The limit is restored before any check, because a failing check returns from the slot and
    // would skip the restore.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!reason.isEmpty());
    // The earlier content must be intact, with no partial file left next to it.
    QCOMPARE(readAll(path), QByteArray("Anterior\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Reporte.txt")});
}

// A report is on disk only with its folder: a folder that cannot be opened to be synced (one
// its user may write in but not read) refuses the report, and the earlier one stays. Root
// opens any folder, so as root this runs as an ordinary user.
void tst_ShiftReport::unsyncableFolderKeepsEarlierReport() {
    if (::geteuid() == 0) {
        QString output;
        // The other run's output becomes the failure message; as root this slot checks nothing
        // else.
        QVERIFY2(rerunAsNobody("unsyncableFolderKeepsEarlierReport", &output), qPrintable(output));
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Reporte.txt"));
    writeAll(path, QByteArray("Anterior\r\n"));
    const QByteArray folder = QFile::encodeName(dir.path());
    // Mode 0300 gives write and search permission but not read, so a file can be created in the
    // folder while the folder itself cannot be opened for reading.
    QCOMPARE(::chmod(folder.constData(), 0300), 0);
    const QString reason = writeReport(path, QStringLiteral("Nuevo"));
    // Permissions are restored before the checks, so a failed check still leaves a folder that
    // QTemporaryDir can list and remove.
    QCOMPARE(::chmod(folder.constData(), 0700), 0);

    // The reason must name the folder and carry the system's error text.
    QVERIFY2(reason.contains(dir.path()) && reason.contains(QStringLiteral("Permission denied")),
             qPrintable(reason));
    QCOMPARE(readAll(path), QByteArray("Anterior\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Reporte.txt")});
}

// The clock and the report write the time with the locale's long format minus its zone name.
void tst_ShiftReport::timeFormatWithoutZone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Each row pairs a format with the same format after the zone field, t or tttt, is taken out
    // together with the blank, bracket or parenthesis around it.
    QTest::newRow("zone after") << "HH:mm:ss t"
                                << "HH:mm:ss";
    QTest::newRow("long zone in brackets") << "h:mm:ss AP [tttt]"
                                           << "h:mm:ss AP";
    QTest::newRow("zone in parentheses, blanks inside") << "HH:mm:ss ( t )"
                                                        << "HH:mm:ss";
    QTest::newRow("zone first") << "tttt HH:mm:ss"
                                << "HH:mm:ss";
    // A zone between fields goes with its leading blank, so the colon joins straight onto ss.
    QTest::newRow("zone between") << "HH:mm t:ss"
                                  << "HH:mm:ss";
    // A format without a zone field comes back unchanged.
    QTest::newRow("no zone") << "H.mm.ss"
                             << "H.mm.ss";
    // A non-breaking space counts as a blank to strip along with the zone.
    QTest::newRow("non-breaking space") << "HH:mm:ss\u00a0t"
                                        << "HH:mm:ss";
}

void tst_ShiftReport::timeFormatWithoutZone() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(withoutZone(format), expected);
}

QTEST_GUILESS_MAIN(tst_ShiftReport)
#include "test_shiftlog_report.moc"
