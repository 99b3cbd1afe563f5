/*
 * Tests the history viewer both as a window and as a command-line exporter, against day log files
 * written into temporary folders by the helpers from historyfiles.h. Window tests build a
 * HistoryWindow over such a folder, often with an injected clock so that "now" is fixed, then
 * drive it with wheel, mouse and key events and read back its range, following state, status text,
 * cursor readout and accessible description. Command-line tests start the program through
 * historia, which can adjust the process first, and check the exit code and standard error. Exit 0
 * is success, 1 a failure while running, and 2 refused arguments; entries and readAll confirm
 * afterwards that refused runs left files as they were.
 */
#include "history/historywindow.h"
#include "historyfiles.h"
#include "support/asnobody.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <sys/stat.h>

using namespace orvelo;
using namespace orvelo::history;

namespace {

// Result of one program run; exitCode is -1 when the run timed out or did not end normally, so it
// can never match an expected 0, 1 or 2.
struct Run {
    int exitCode;
    QString err;
    QString out;
};

// `setUp` may change the process's environment, folder or outputs before it starts.
Run historia(const QStringList &args, const std::function<void(QProcess &)> &setUp = {}) {
    // Local to each call, so every run starts from a fresh process with the default environment
    // unless setUp changes it.
    QProcess p;
    if (setUp)
        setUp(p);
    // ORVELO_HISTORIA is a build-time string macro giving the exporter's path.
    p.start(QStringLiteral(ORVELO_HISTORIA), args);
    // A run that hangs, for example on a FIFO output, is killed after 60 s and reported as "did
    // not finish" instead of blocking the whole test binary.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("did not finish"), {}};
    }
    // A crash gives NormalExit false, so its exit code is replaced by -1 rather than trusted.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

// Returns a setUp for historia that sets TZ only in the child's environment, so local-time parsing
// is tested in a chosen zone without touching the test process's own zone.
std::function<void(QProcess &)> inZone(const QString &timeZone) {
    return [timeZone](QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), timeZone);
        p.setProcessEnvironment(env);
    };
}

// Every entry of `folder`, hidden ones too, with its size.
QStringList entries(const QString &folder) {
    // Each entry becomes "name size", so comparing two snapshots catches files created, removed or
    // resized, hidden ones included.
    QStringList list;
    for (const QFileInfo &e : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        list += QStringLiteral("%1 %2").arg(e.fileName()).arg(e.size());
    return list;
}

// In `d`: the folder `logs`, with 2026-12-01's file holding 10:00:00 to 10:00:59, and out/.
bool logsAndOutputs(const QDir &d, const QString &logs) {
    // mkdir fails when the folder already exists, so callers get false instead of writing into an
    // unexpected folder.
    if (!d.mkdir(logs) || !d.mkdir(QStringLiteral("out")))
        return false;
    // The end time is exclusive: this writes one line per second, 60 lines from 10:00:00 to
    // 10:00:59, all reading 21.0.
    writeDays(d.filePath(logs), utc("2026-12-01T10:00:00Z"), utc("2026-12-01T10:01:00Z"),
              [](qint64) { return 21.0; });
    return true;
}

QString readout(HistoryWindow &w) {
    // Reads the label that the window fills with the reading under the mouse pointer.
    return w.findChild<QLabel *>(QStringLiteral("lblCursor"))->text();
}

} // namespace

// Qt Test class; every private slot is a test, and each _data slot supplies the rows for the slot
// of the same name.
class tst_HistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void followsTheLiveFile();
    void zoomPanAndSpan();
    void keysZoomAndPan();
    void commandLineExport();
    void exportWritesOnlyRegularFiles();
    void localTimesAndDamagedFiles();
    void folderNotInUtf8();
    void exportWithAnUnreadableDayFails();
    void exportNeverOverTheLogsRead_data();
    void exportNeverOverTheLogsRead();
    void windowExportNeverOverTheLogsRead();
    void readOnlyOutputIsKept_data();
    void readOnlyOutputIsKept();
    void commandLine_data();
    void commandLine();
    void standardOutputThatCannotBeWritten_data();
    void standardOutputThatCannotBeWritten();
};

void tst_HistoryWindow::followsTheLiveFile() {
    QTemporaryDir dir;
    qint64 now = utc("2026-12-13T10:00:00Z");
    // Two hours of readings ending with the line at now, since the end is one past it.
    writeDays(dir.path(), now - 7200, now + 1, [](qint64) { return 21.5; });
    // A foreign line and a last line cut short.
    const QString today = dir.filePath(QStringLiteral("talvor-2026-12-13.csv"));
    QFile file(today);
    QVERIFY(file.open(QIODevice::Append));
    // "hola" is a line that cannot be parsed, and the fragment after it has no newline, standing
    // for a line the controller is still writing.
    file.write("hola\n2026-12-13T10:00");
    file.close();

    // Third argument true starts the window following the present; the lambda captures now by
    // reference, so advancing now later moves the window's clock.
    HistoryWindow w(QFile::encodeName(dir.path()), {}, true, [&now] { return now; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Showing the last hour while following ends the range one second past the clock, so the
    // reading taken at now is inside it.
    w.showLast(3600);
    QCOMPARE(w.range().to, now + 1);
    QVERIFY(w.following());
    QVERIFY2(w.statusText().contains(QStringLiteral("1 línea ilegible omitida")) &&
                 w.statusText().contains(QStringLiteral("1 archivo con la última línea "
                                                        "incompleta")),
             qPrintable(w.statusText()));

    // The controller goes on writing; the window follows the clock and reads the new lines.
    QVERIFY(file.open(QIODevice::Append));
    // Completes the cut line as 10:00:01Z at 30.25 and adds 10:00:02Z at 30.5, as the controller
    // would keep appending.
    file.write(":01Z,30.25,good,20,30,1\n" + lineAt(now + 2, 30.5, 1));
    file.close();
    now += 2;
    // refresh rereads the file and, because the window follows, moves the range end to the new now
    // + 1.
    w.refresh();
    QCOMPARE(w.range().to, now + 1);
    ChartView *chart = w.chart();
    const QRect plot = chart->plot();
    // At the right edge of the plot one pixel spans many seconds, so the readout gives the lowest
    // and highest value there: 21.50 from the older lines, 30.50 from the newest.
    QTest::mouseMove(chart, QPoint(plot.right(), plot.center().y()));
    QVERIFY2(readout(w).contains(QStringLiteral("Lectura 21.50 a 30.50 °C")),
             qPrintable(readout(w)));
    QVERIFY(readout(w).contains(QStringLiteral("2026-12-13T10:00:02Z")));
    // Once the cut line is finished, the status stops reporting an incomplete last line.
    QVERIFY(!w.statusText().contains(QStringLiteral("incompleta")));
}

void tst_HistoryWindow::zoomPanAndSpan() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T00:00:00Z"), to = utc("2026-12-02T00:00:00Z");
    // Values climb from 20.0 each hour, by 0.1 per 36 seconds, so every point in time has a
    // distinct reading.
    writeDays(dir.path(), from, to, [](qint64 t) { return 20.0 + (t % 3600) / 360.0; });
    HistoryWindow w(QFile::encodeName(dir.path()), {from, to}, false,
                    [] { return utc("2026-12-20T00:00:00Z"); });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ChartView *chart = w.chart();
    const QRect plot = chart->plot();
    // Seconds per pixel; with an 800-pixel plot, 86400 / 800 = 108 s. It sets the tolerance for
    // the zoom check below.
    const double perPixel = double(to - from) / plot.width();

    // The wheel zooms in about the pointer: the time under it stays where it was.
    const QPoint at(plot.left() + plot.width() / 4, plot.center().y());
    // timeAt maps a pixel offset from the plot's left edge to a time in the given range.
    const qint64 under = timeAt(w.range(), plot, at.x() - plot.left());
    // An angle delta of 120 is one wheel notch forward, which zooms in by a factor of 0.8.
    QWheelEvent wheel(at, chart->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    // One notch turns a 24-hour range into 86400 × 0.8 = 69120 seconds.
    QCOMPARE(w.range().length(), qint64(86400 * 0.8));
    // Rounding to whole seconds and pixels allows the anchored time to drift by up to two pixels.
    QVERIFY(qAbs(timeAt(w.range(), plot, at.x() - plot.left()) - under) <= 2 * perPixel);

    // A drag pans by the pixels moved.
    const TimeRange before = w.range();
    // The range's seconds per pixel after the zoom, used to convert the 100-pixel drag into
    // seconds.
    const double step = double(before.length()) / plot.width();
    QTest::mousePress(chart, Qt::LeftButton, {}, plot.center());
    QTest::mouseMove(chart, plot.center() + QPoint(100, 0));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, plot.center() + QPoint(100, 0));
    // Dragging right shows earlier time, so the start moves back by 100 × step, within a second of
    // rounding.
    QVERIFY(qAbs(w.range().from - (before.from - qint64(100 * step))) <= 1);
    QCOMPARE(w.range().length(), before.length());

    // Shift and a drag pick the span to show.
    const TimeRange panned = w.range();
    const QPoint a(plot.left() + 100, plot.center().y()), b(plot.left() + 300, plot.center().y());
    QTest::mousePress(chart, Qt::LeftButton, Qt::ShiftModifier, a);
    QTest::mouseMove(chart, b);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::ShiftModifier, b);
    // A shift-drag from pixel 100 to pixel 300 makes the times under those pixels, in the range
    // before the drag, the new ends.
    QCOMPARE(w.range().from, timeAt(panned, plot, 100));
    QCOMPARE(w.range().to, timeAt(panned, plot, 300));
    QVERIFY(!w.following());
}

// The keyboard reaches every control in reading order, then the chart, which it zooms about the
// middle and pans; Home brings back the range chosen, End the present. The focus shows on the
// chart, and its description follows the range.
void tst_HistoryWindow::keysZoomAndPan() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T00:00:00Z"), to = utc("2026-12-02T00:00:00Z");
    const qint64 now = utc("2026-12-20T00:00:00Z");
    writeDays(dir.path(), from, to, [](qint64 t) { return 20.0 + (t % 3600) / 360.0; });
    HistoryWindow w(QFile::encodeName(dir.path()), {from, to}, false, [now] { return now; });
    w.show();
    // Key events need an active window with a focus widget, so exposure alone is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ChartView *chart = w.chart();

    const auto focused = [] { return QApplication::focusWidget(); };
    QTRY_VERIFY(focused());
    // Focus starts on the folder button, the first control in reading order.
    QCOMPARE(focused()->objectName(), QStringLiteral("btnCarpeta"));
    // A date field takes Tab from one of its parts to the next before letting it go.
    QStringList order;
    // The limit of 40 presses ends the loop if the chart never takes focus, instead of tabbing
    // forever.
    for (int presses = 0; presses < 40 && focused() != chart; ++presses) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        // A name is recorded only when it differs from the previous one, so the several Tabs spent
        // inside a date field count once.
        if (order.value(order.size() - 1) != focused()->objectName())
            order += focused()->objectName();
    }
    QCOMPARE(order, QStringList({"btnPng", "btnCsv", "btnHora", "btnDia", "btnSemana", "btnMes",
                                 "dteDesde", "dteHasta", "btnMostrar", "chtHistoria"}));
    // The focus indicator is drawn at the chart's left edge, so the pixel at x = 1 mid-height must
    // be the palette's highlight colour.
    QCOMPARE(chart->grab().toImage().pixelColor(1, chart->height() / 2),
             chart->palette().color(QPalette::Highlight));

    // Expected zoom about the middle: for a 86400 s range and factor 0.8, the length is 69120, the
    // middle is from + 43200, and the new start is middle − 34560.
    const auto around = [](TimeRange r, double factor) {
        const qint64 middle = r.from + r.length() / 2;
        const auto length = qint64(r.length() * factor);
        return TimeRange{middle - length / 2, middle - length / 2 + length};
    };
    // Expected pan, shifting both ends by the same number of seconds.
    const auto moved = [](TimeRange r, qint64 by) { return TimeRange{r.from + by, r.to + by}; };
    const TimeRange chosen{from, to};
    // Each step's expected range is computed from the range just before its key, so the order of
    // the rows matters: End turns following on and the next + must turn it off.
    const struct {
        const char *keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<TimeRange(TimeRange)> expected;
        bool follows;
    } steps[] = {
        {"+", Qt::Key_Plus, {}, [&](TimeRange r) { return around(r, 0.8); }, false},
        {"-", Qt::Key_Minus, {}, [&](TimeRange r) { return around(r, 1.25); }, false},
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, [&](TimeRange r) { return around(r, 0.8); },
         false},
        {"Right", Qt::Key_Right, {}, [&](TimeRange r) { return moved(r, r.length() / 10); }, false},
        {"Left", Qt::Key_Left, {}, [&](TimeRange r) { return moved(r, -r.length() / 10); }, false},
        {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier,
         [&](TimeRange r) { return moved(r, -r.length()); }, false},
        {"Home", Qt::Key_Home, {}, [&](TimeRange) { return chosen; }, false},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, [&](TimeRange r) { return around(r, 1.25); },
         false},
        {"End",
         Qt::Key_End,
         {},
         [&](TimeRange r) {
             // End keeps the current length and ends one second past the clock, like the live
             // view.
             return TimeRange{now + 1 - r.length(), now + 1};
         },
         true},
        {"+ stops following", Qt::Key_Plus, {}, [&](TimeRange r) { return around(r, 0.8); }, false},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, [&](TimeRange) { return chosen; }, false},
    };
    // Each key goes straight to the chart, which keeps focus from the Tab walk above.
    for (const auto &step : steps) {
        const TimeRange before = w.range();
        QTest::keyClick(chart, step.key, step.modifiers);
        const TimeRange expected = step.expected(before);
        QVERIFY2(w.range().from == expected.from && w.range().to == expected.to,
                 qPrintable(QStringLiteral("%1: %2..%3, expected %4..%5")
                                .arg(QLatin1String(step.keys))
                                .arg(w.range().from)
                                .arg(w.range().to)
                                .arg(expected.from)
                                .arg(expected.to)));
        QCOMPARE(w.following(), step.follows);
        const QString description =
            QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description);
        // fromSecsSinceEpoch gives local time, so the description is expected to name the start in
        // the machine's zone.
        const QString shownFrom = QDateTime::fromSecsSinceEpoch(expected.from)
                                      .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        QVERIFY2(description.startsWith(QStringLiteral("Del %1 al ").arg(shownFrom)),
                 qPrintable(description));
    }
    // One zoom step is the wheel's notch.
    QTest::keyClick(chart, Qt::Key_Plus);
    QCOMPARE(w.range().length(), qint64(86400 * 0.8));
    const QString described =
        QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description);
    // The hourly ramp runs from 20.0 to 20 + 3599 / 360 ≈ 29.997, shown as 30.00 at two decimals.
    QVERIFY2(described.contains(QStringLiteral("Lecturas de 20.00 a 30.00 °C.")),
             qPrintable(described));
    // End jumps to 2026-12-20, where nothing was written, so the description must report no data.
    QTest::keyClick(chart, Qt::Key_End);
    QVERIFY2(
        QAccessible::queryAccessibleInterface(chart)
            ->text(QAccessible::Description)
            .contains(QStringLiteral("Sin datos en este intervalo.")),
        qPrintable(QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description)));
}

void tst_HistoryWindow::commandLineExport() {
    QTemporaryDir dir, outputs;
    const qint64 from = utc("2026-12-01T22:00:00Z"), to = utc("2026-12-02T02:00:00Z");
    // Four hours across midnight, so the export must join the tails of two day files.
    writeDays(dir.path(), from, to, [](qint64 t) { return 20.0 + t % 5; });
    const QString png = outputs.filePath(QStringLiteral("h.png"));
    const QString csv = outputs.filePath(QStringLiteral("h.csv"));
    Run r = historia({"--export-png", png, "--export-csv", csv, "--from", "2026-12-01T23:00Z",
                      "--to", "2026-12-02T01:00Z", "--size", "800x450", dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(QImage(png).size(), QSize(800, 450));
    // Two hours at one line per second is 7200 lines, plus the header: 7201 newlines.
    QCOMPARE(readAll(csv).count('\n'), 7201);

    // Each failure has its exit code and a fragment of standard error that names the cause: 2 for
    // an unreadable --from, 1 for a missing folder or an output in a missing folder.
    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } failures[] = {
        {{"--export-png", png, "--from", "ayer", "--to", "2026-12-02", dir.path()}, 2, "ayer"},
        {{"--export-png", png, "--from", "2026-12-01", "--to", "2026-12-02", dir.filePath("nada")},
         1,
         "no existe"},
        {{"--export-csv", outputs.filePath("no/h.csv"), "--from", "2026-12-01", "--to",
          "2026-12-02", dir.path()},
         1,
         "no/h.csv"},
    };
    for (const auto &f : failures) {
        r = historia(f.args);
        QCOMPARE(r.exitCode, f.exitCode);
        QVERIFY2(r.err.contains(f.message), qPrintable(r.err));
    }
}

// Outputs that are not regular files, or one file twice, are refused before anything is read
// or opened (a FIFO would hold the program), and left as they were.
void tst_HistoryWindow::exportWritesOnlyRegularFiles() {
    QTemporaryDir dir, logs;
    writeDays(logs.path(), utc("2026-12-01T00:00:00Z"), utc("2026-12-01T01:00:00Z"),
              [](qint64) { return 21.0; });
    const QString png = dir.filePath(QStringLiteral("h.png"));
    const QString fifo = dir.filePath(QStringLiteral("tuberia.csv"));
    // A FIFO at the CSV path; opening it for writing would block until a reader appears, so the
    // run must refuse it before opening.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Non-PNG bytes let the test see that the existing output was not overwritten.
    writeAll(png, "no es un PNG");
    // sub exists only so that sub/../h.png resolves to the same file as h.png.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QStringList range{"--from", "2026-12-01T00:00Z", "--to", "2026-12-01T01:00Z"};
    const struct {
        QStringList outputs;
        QString message;
    } refused[] = {
        {{"--export-csv", fifo}, QStringLiteral("--export-csv %1: es una FIFO").arg(fifo)},
        {{"--export-png", dir.path()}, QStringLiteral("--export-png %1").arg(dir.path())},
        {{"--export-png", png, "--export-csv", dir.filePath(QStringLiteral("sub/../h.png"))},
         QStringLiteral("mismo archivo")},
        {{"--export-png", png, "--export-csv", dir.path() + QStringLiteral("/./h.png")},
         QStringLiteral("mismo archivo")},
    };
    // Every refused case exits 2 with the option and path, or "mismo archivo", on standard error.
    for (const auto &r : refused) {
        const Run run = historia(r.outputs + range + QStringList{logs.path()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(r.message), qPrintable(run.err));
    }
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QCOMPARE(readAll(png), QByteArray("no es un PNG"));
    // Only the PNG and the FIFO are files there, so no refused run created an output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// A time without a zone is the computer's local time, as --help says; each day file's
// unreadable lines are counted on standard error by name.
void tst_HistoryWindow::localTimesAndDamagedFiles() {
    const Run help = historia({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.contains(QStringLiteral("hora local")), qPrintable(help.out));

    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T12:00:00Z"), to = utc("2026-12-02T13:00:00Z");
    writeDays(dir.path(), from, to, [](qint64) { return 21.0; });
    // logFileName gives the name of a day's file, so the test does not depend on how those names
    // are spelt.
    const QString first = dir.filePath(logFileName(QDate(2026, 12, 1)));
    const QString second = dir.filePath(logFileName(QDate(2026, 12, 2)));
    QFile file(first);
    QVERIFY(file.open(QIODevice::Append));
    // A megabyte of NUL bytes after "hola" with no newline; the test expects it counted as a
    // second unreadable line of this file.
    file.write("hola\n" + QByteArray(1 << 20, '\0'));
    file.close();
    file.setFileName(second);
    QVERIFY(file.open(QIODevice::Append));
    file.write("hola\n");
    file.close();

    QTemporaryDir outputs;
    const QString csv = outputs.filePath(QStringLiteral("h.csv"));
    // Bogotá is five hours behind UTC all year.
    const Run run = historia({"--export-csv", csv, "--from", "2026-12-01T08:00", "--to",
                              "2026-12-02T08:00:00", dir.path()},
                             inZone(QStringLiteral("America/Bogota")));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QByteArray lines = readAll(csv);
    // 08:00 in Bogotá, five hours behind UTC, is 13:00Z, so the first exported line is 13:00:00Z.
    QVERIFY(lines.startsWith(logHeader() + "2026-12-01T13:00:00Z,"));
    // The end is exclusive: 2026-12-02T08:00:00 local is 13:00:00Z, so the last line is 12:59:59Z.
    QVERIFY(lines.endsWith("\n2026-12-02T12:59:59Z,21,good,20,30,0\n"));
    // Counts are given per file and as a total: 2 + 1 = 3 unreadable lines.
    QVERIFY2(run.err.contains(QStringLiteral("%1: 2 líneas ilegibles omitidas").arg(first)) &&
                 run.err.contains(QStringLiteral("%1: 1 línea ilegible omitida").arg(second)) &&
                 run.err.contains(QStringLiteral(": 3 líneas ilegibles omitidas")),
             qPrintable(run.err));

    const Run bad = historia(
        {"--export-csv", csv, "--from", "2026-12-01T8:00", "--to", "2026-12-02", dir.path()});
    // A one-digit hour is refused with exit 2 and quoted back, rather than read loosely.
    QCOMPARE(bad.exitCode, 2);
    QVERIFY2(bad.err.contains(QStringLiteral("«2026-12-01T8:00»")), qPrintable(bad.err));
    // Nor is a local time that the clock skips taken as another.
    const Run skipped = historia(
        {"--export-csv", csv, "--from", "2026-03-29T02:30", "--to", "2026-03-29T04:00", dir.path()},
        inZone(QStringLiteral("Europe/Madrid")));
    // In Madrid 02:30 on that day falls inside the hour the clocks skip, so it names no instant
    // and is refused.
    QCOMPARE(skipped.exitCode, 2);
    QVERIFY2(skipped.err.contains(QStringLiteral("«2026-03-29T02:30»")), qPrintable(skipped.err));
}

// A log folder named in Latin-1 ("café"), as `ls` lists it, is read, and exported into another.
void tst_HistoryWindow::folderNotInUtf8() {
    const RawFolder folder("caf\xe9");
    const RawFolder outputs("caf\xe9");
    const QByteArray day = logHeader() + lineAt(utc("2026-12-13T10:00:00Z"), 21.0);
    QVERIFY(folder.write("talvor-2026-12-13.csv", day));
    // The shell passes the name's bytes as they are, which QProcess's QString could not.
    QProcess p;
    // $0 is the program, $1 and $2 the parents of the two folders; printf builds the name's
    // non-UTF-8 byte inside the shell.
    p.start(QStringLiteral("/bin/sh"),
            {"-c",
             "e=$(printf '\\351'); exec \"$0\" --export-csv \"$2/caf$e/h.csv\" "
             "--from 2026-12-13T10:00Z --to 2026-12-13T11:00Z \"$1/caf$e\"",
             QStringLiteral(ORVELO_HISTORIA), folder.parent.path(), outputs.parent.path()});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // "escrito" on standard error is the exporter's report of the file it wrote.
    QVERIFY2(p.exitCode() == 0 && err.contains(QStringLiteral("escrito")), qPrintable(err));
    // The hour covers the single line, so the export is byte for byte the day file: header plus
    // that line.
    QCOMPARE(outputs.read("h.csv"), day);
}

// A day's file the user may not read: the rest is exported, the reason said, and the exit is 1,
// so that a scheduled report is not taken for whole. As an ordinary user, whom the mode stops.
void tst_HistoryWindow::exportWithAnUnreadableDayFails() {
    NobodyHome home;
    const QString logs = home.path(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(logs));
    // Two full days; the second is made unreadable below.
    writeDays(logs, utc("2026-12-01T00:00:00Z"), utc("2026-12-03T00:00:00Z"),
              [](qint64) { return 21.0; });
    const QString hidden = QDir(logs).filePath(logFileName(QDate(2026, 12, 2)));
    QVERIFY(home.handOver());
    // No permission bits at all, so an ordinary user cannot open the second day's file.
    QVERIFY(QFile::setPermissions(hidden, {}));
    const QString csv = home.path(QStringLiteral("h.csv"));
    QProcess p;
    p.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
    // startAsOrdinaryUser runs the exporter as a user other than the test's, so the missing read
    // permission takes effect.
    startAsOrdinaryUser(p, QStringLiteral(ORVELO_HISTORIA),
                        {"--export-csv", csv, "--from", "2026-12-01T00:00:00Z", "--to",
                         "2026-12-03T00:00:00Z", logs});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(hidden) && err.contains(QStringLiteral("escrito")), qPrintable(err));
    // 86400 lines of the one readable day plus the header gives 86401.
    QCOMPARE(readAll(csv).count('\n'), 86401); // the header and the readable day

    // A file its owner made read-only stays as it is.
    QVERIFY(QFile::setPermissions(csv, QFileDevice::ReadOwner));
    startAsOrdinaryUser(p, QStringLiteral(ORVELO_HISTORIA),
                        {"--export-csv", csv, "--from", "2026-12-01T00:00:00Z", "--to",
                         "2026-12-01T01:00:00Z", logs});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(csv));
    // Still 86401 newlines: the one-hour export did not replace the file.
    QCOMPARE(readAll(csv).count('\n'), 86401);
}

// An output that is a file of the folder being read, however it is spelt, is refused before
// anything is written (exit 2), and the logs stay as they were. In a folder with logs/ (one
// day's file), enlace -> logs, out/ with enlazado.csv, a hard link of that day's file, and a
// talvor.ini whose log folder is logs/ (for the run that names no folder).
void tst_HistoryWindow::exportNeverOverTheLogsRead_data() {
    // Each row gives the output options, with @ standing for the temporary folder, the folder
    // argument, and whether the run must be refused.
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QString>("folder"); // empty: the controller's, from talvor.ini
    QTest::addColumn<bool>("refused");
    const QString day = logFileName(QDate(2026, 12, 1));
    const auto csv = [](const QString &path) { return QStringList{"--export-csv", path}; };
    QTest::newRow("the day's file") << csv("logs/" + day) << "logs" << true;
    QTest::newRow("the day's file as PNG")
        << QStringList{"--export-png", "logs/" + day} << "logs" << true;
    // Even a new file is refused when it would go into the folder being read.
    QTest::newRow("a new file beside the logs") << csv("logs/h.csv") << "logs" << true;
    QTest::newRow("./logs/../logs/") << csv("./logs/../logs/" + day) << "logs" << true;
    QTest::newRow("absolute, folder relative") << csv("@/logs/" + day) << "logs" << true;
    QTest::newRow("through a linked folder") << csv("enlace/" + day) << "logs" << true;
    QTest::newRow("the folder read through a link") << csv("logs/" + day) << "enlace" << true;
    // The hard link has another path but the same file, so the check must compare files, not
    // spellings.
    QTest::newRow("a hard link elsewhere") << csv("out/enlazado.csv") << "logs" << true;
    QTest::newRow("the controller's folder") << csv("logs/" + day) << QString() << true;
    QTest::newRow("the second output")
        << QStringList{"--export-png", "out/h.png", "--export-csv", "logs/h.csv"} << "logs" << true;
    // The only row that is accepted, confirming the refusals come from the folder check alone.
    QTest::newRow("beside the folder") << csv("out/h.csv") << "logs" << false;
}

void tst_HistoryWindow::exportNeverOverTheLogsRead() {
    QFETCH(QStringList, outputs);
    QFETCH(QString, folder);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QDir d(dir.path());
    QVERIFY(logsAndOutputs(d, QStringLiteral("logs")));
    const QString day = d.filePath(QStringLiteral("logs/") + logFileName(QDate(2026, 12, 1)));
    const QByteArray bytes = readAll(day);
    // Makes out/enlazado.csv a second hard link to the day file; the link count checked at the end
    // shows it was neither replaced nor unlinked.
    QCOMPARE(::link(QFile::encodeName(day).constData(),
                    QFile::encodeName(d.filePath(QStringLiteral("out/enlazado.csv"))).constData()),
             0);
    // enlace is a symbolic link to logs, for the rows that reach the folder or its files through
    // it.
    QVERIFY(QFile::link(d.filePath(QStringLiteral("logs")), d.filePath(QStringLiteral("enlace"))));
    QVERIFY(d.mkpath(QStringLiteral("config/Orvelo")));
    // With no folder argument the program reads this file under XDG_CONFIG_HOME to find the log
    // folder.
    writeAll(d.filePath(QStringLiteral("config/Orvelo/talvor.ini")),
             "[log]\nfolder=" + QFile::encodeName(d.filePath(QStringLiteral("logs"))) + '\n');
    // Snapshots of names and sizes to prove refused runs changed nothing in either folder.
    const QStringList logsBefore = entries(d.filePath(QStringLiteral("logs")));
    const QStringList outBefore = entries(d.filePath(QStringLiteral("out")));

    // The rows are built before the temporary folder exists, so @ is replaced with its path here
    // to make an absolute output.
    for (QString &o : outputs)
        o.replace(QLatin1Char('@'), dir.path());
    QStringList args =
        outputs + QStringList{"--from", "2026-12-01T10:00Z", "--to", "2026-12-01T11:00Z"};
    // An empty folder means no folder argument at all, so the folder from talvor.ini is used.
    if (!folder.isEmpty())
        args += folder;
    // Running in the temporary folder makes the relative outputs and folders in the rows resolve
    // there; HOME and XDG_CONFIG_HOME point the program at the test's talvor.ini.
    const Run run = historia(args, [&dir](QProcess &p) {
        p.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
    });
    if (!refused) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The hour range covers all 60 lines written, so the CSV equals the day file byte for
        // byte.
        QCOMPARE(readAll(d.filePath(outputs.last())), bytes);
        return;
    }
    QCOMPARE(run.exitCode, 2);
    // Named by its option and path, the folder read given.
    const QString named = outputs.at(outputs.size() - 2) + u' ' + outputs.last() + u':';
    QVERIFY2(run.err.contains(named) &&
                 run.err.contains(QStringLiteral("carpeta de registros que se lee")),
             qPrintable(run.err));
    QCOMPARE(readAll(day), bytes);
    QCOMPARE(entries(d.filePath(QStringLiteral("logs"))), logsBefore);
    QCOMPARE(entries(d.filePath(QStringLiteral("out"))), outBefore); // nor the other written
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(day).constData(), &st), 0);
    // Two links mean the day file still shares its inode with out/enlazado.csv.
    QCOMPARE(st.st_nlink, nlink_t(2));
}

// The window's export buttons refuse the same, in the folder it shows now.
void tst_HistoryWindow::windowExportNeverOverTheLogsRead() {
    QTemporaryDir dir, other, outputs;
    const qint64 from = utc("2026-12-01T10:00:00Z");
    writeDays(dir.path(), from, from + 60, [](qint64) { return 21.0; });
    writeDays(other.path(), from, from + 60, [](qint64) { return 22.0; });
    const QString day = dir.filePath(logFileName(QDate(2026, 12, 1)));
    const QByteArray bytes = readAll(day);
    const QString link = outputs.filePath(QStringLiteral("enlace"));
    QVERIFY(QFile::link(dir.path(), link));

    // No clock is passed here, and false means the window does not follow the present.
    HistoryWindow w(QFile::encodeName(dir.path()), {from, from + 60}, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // exportCsvTo returns an error message, empty on success.
    const QString csvError = w.exportCsvTo(day);
    QVERIFY2(csvError.contains(day) &&
                 csvError.contains(QStringLiteral("carpeta de registros que se lee")),
             qPrintable(csvError));
    QVERIFY2(w.statusText().contains(QStringLiteral("No se exportó")), qPrintable(w.statusText()));
    // The same day file reached through the symbolic link in another folder is also refused.
    QVERIFY(!w.exportPngTo(link + u'/' + logFileName(QDate(2026, 12, 1))).isEmpty());
    QCOMPARE(readAll(day), bytes);
    // The folder still holds only the day file, so no temporary or output file was left in it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{logFileName(QDate(2026, 12, 1))});

    // Another folder chosen: that one is kept, the first may now take an export.
    w.setFolder(QFile::encodeName(other.path()));
    QVERIFY(!w.exportCsvTo(other.filePath(QStringLiteral("h.csv"))).isEmpty());
    QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("h.csv"))));
    QCOMPARE(w.exportCsvTo(dir.filePath(QStringLiteral("h.csv"))), QString());
    // The export comes from the folder shown now, whose readings are 22.
    QVERIFY(readAll(dir.filePath(QStringLiteral("h.csv"))).contains(",22,good,"));
}

// A file its owner made read-only is not replaced, whoever runs the export: root, whom access()
// lets through, too. As the test's own user (root in CI) and as an ordinary one; a writable
// file beside it is replaced by the same run's user.
void tst_HistoryWindow::readOnlyOutputIsKept_data() {
    QTest::addColumn<bool>("ordinaryUser");
    QTest::addColumn<QString>("option");
    QTest::newRow("this user, CSV") << false << "--export-csv";
    QTest::newRow("this user, PNG") << false << "--export-png";
    QTest::newRow("ordinary user, CSV") << true << "--export-csv";
    QTest::newRow("ordinary user, PNG") << true << "--export-png";
}

void tst_HistoryWindow::readOnlyOutputIsKept() {
    QFETCH(bool, ordinaryUser);
    QFETCH(QString, option);
    NobodyHome home;
    const QString logs = home.path(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(logs));
    writeDays(logs, utc("2026-12-01T10:00:00Z"), utc("2026-12-01T10:01:00Z"),
              [](qint64) { return 21.0; });
    const QString kept = home.path(QStringLiteral("solo-lectura"));
    const QString replaced = home.path(QStringLiteral("escribible"));
    writeAll(kept, "viejo\n");
    writeAll(replaced, "viejo\n");
    QVERIFY(home.handOver());
    // 0444 for everyone; even root, who could write it regardless, must leave it as it is.
    QVERIFY(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther)); // 0444
    // Runs one export into the given output as this user or as an ordinary one, taking only the
    // exit code and standard error.
    const auto run = [&](const QString &output) {
        QProcess p;
        p.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
        const QStringList args{
            option, output, "--from", "2026-12-01T10:00Z", "--to", "2026-12-01T11:00Z", logs};
        if (ordinaryUser)
            startAsOrdinaryUser(p, QStringLiteral(ORVELO_HISTORIA), args);
        else
            p.start(QStringLiteral(ORVELO_HISTORIA), args);
        p.waitForFinished(60000);
        return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   QString::fromUtf8(p.readAllStandardError()),
                   {}};
    };
    const Run refused = run(kept);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(kept + QStringLiteral(": es de solo lectura")),
             qPrintable(refused.err));
    QCOMPARE(readAll(kept), QByteArray("viejo\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
    // The mode is still 0444, so the file was neither chmod'ed nor replaced by a new one.
    QCOMPARE(st.st_mode & 07777, 0444u);
    // The writable file beside it must be replaced by the same user, so the refusal is not a
    // general failure to write there.
    const Run written = run(replaced);
    QVERIFY2(written.exitCode == 0, qPrintable(written.err));
    QVERIFY(readAll(replaced) != "viejo\n");
    // No temporary file left beside them.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"escribible", "solo-lectura"}));
}

// The command line: every mistake is refused with exit 2 and named, a repeated option too (the
// last would win unseen); after -- every argument is the folder. Run in a folder holding the
// folder -x (one day's log) and out/.
void tst_HistoryWindow::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    // One hour inside the 60 seconds that logsAndOutputs writes.
    const QStringList range{"--from", "2026-12-01T10:00Z", "--to", "2026-12-01T11:00Z"};
    const QStringList csv{"--export-csv", "out/h.csv"};
    QTest::newRow("--from twice") << QStringList{"--from",     "2026-12-01", "--from",
                                                 "2026-12-02", "--to",       "2026-12-03"}
                                  << 2 << "--from se ha dado dos veces";
    QTest::newRow("--to twice") << QStringList{"--from",     "2026-12-01", "--to",
                                               "2026-12-02", "--to",       "2026-12-03"}
                                << 2 << "--to se ha dado dos veces";
    // No export option here, so the duplicate is refused before anything else is checked.
    QTest::newRow("--size twice") << QStringList{"--size", "800x400", "--size", "900x400"} << 2
                                  << "--size se ha dado dos veces";
    QTest::newRow("--export-csv twice")
        << csv + QStringList{"--export-csv", "out/b.csv"} + range + QStringList{"--", "-x"} << 2
        << "--export-csv se ha dado dos veces";
    QTest::newRow("--export-png twice")
        << QStringList{"--export-png", "out/a.png", "--export-png", "out/b.png"} + range << 2
        << "--export-png se ha dado dos veces";
    QTest::newRow("unknown option") << QStringList{"--desde", "2026-12-01"} << 2 << "--desde";
    QTest::newRow("help with a mistake") << QStringList{"--help", "--bogus"} << 2 << "--bogus";
    // An empty argument is a folder with an empty name, which is refused rather than taken as the
    // current folder.
    QTest::newRow("a folder with an empty name") << QStringList{""} << 2 << "carpeta";
    // Without -- a leading dash makes -x an unknown option, even though a folder of that name
    // exists.
    QTest::newRow("-x without --") << csv + range + QStringList{"-x"} << 2 << ": -x";
    // After -- it is the log folder, so the export succeeds and reports the file written.
    QTest::newRow("-x after --") << csv + range + QStringList{"--", "-x"} << 0
                                 << "escrito out/h.csv";
    // After -- even --help is a folder name; no such folder exists, so the failure is at run time,
    // exit 1.
    QTest::newRow("an option after -- is a folder")
        << csv + range + QStringList{"--", "--help"} << 1 << "carpeta --help no existe";
    // Only one folder is taken, so the second is named as extra.
    QTest::newRow("two folders after --")
        << csv + range + QStringList{"--", "-x", "-y"} << 2 << "Sobra «-y»";
    QTest::newRow("a folder before --, one after")
        << csv + range + QStringList{"out", "--", "-x"} << 2 << "Sobra «-x»";
}

// Runs one row of commandLine_data inside a folder that has -x as its log folder and an empty
// out/.
void tst_HistoryWindow::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QDir d(dir.path());
    QVERIFY(logsAndOutputs(d, QStringLiteral("-x")));
    const Run run = historia(args, [&dir](QProcess &p) { p.setWorkingDirectory(dir.path()); });
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // On success the CSV holds the header and the 60 lines, 61 newlines; on failure out/ must stay
    // empty.
    if (exitCode == 0)
        QCOMPARE(readAll(d.filePath(QStringLiteral("out/h.csv"))).count('\n'), 61);
    else
        QCOMPARE(QDir(d.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
}

// What it prints on standard output must arrive: to a full disk it says so and fails.
void tst_HistoryWindow::standardOutputThatCannotBeWritten_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("--version") << "--version";
}

void tst_HistoryWindow::standardOutputThatCannotBeWritten() {
    QFETCH(QString, option);
    // /dev/full exists only on some systems; writing to it always fails with "no space left".
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // Standard output goes to /dev/full, so the help or version text cannot be written and the
    // program must notice on writing or flushing.
    const Run run = historia(
        {option}, [](QProcess &p) { p.setStandardOutputFile(QStringLiteral("/dev/full")); });
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no se puede escribir en la salida estándar")),
             qPrintable(run.err));
}

// Creates the application object that the widgets need and runs every test slot.
QTEST_MAIN(tst_HistoryWindow)
#include "test_history_window.moc"
