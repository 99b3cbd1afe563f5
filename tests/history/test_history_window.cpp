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

struct Run {
    int exitCode;
    QString err;
    QString out;
};

Run historia(const QStringList &args, const QString &timeZone = {}) {
    QProcess p;
    if (!timeZone.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), timeZone);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(ORVELO_HISTORIA), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("did not finish"), {}};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError()),
            QString::fromUtf8(p.readAllStandardOutput())};
}

QString readout(HistoryWindow &w) {
    return w.findChild<QLabel *>(QStringLiteral("lblCursor"))->text();
}

} // namespace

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
};

void tst_HistoryWindow::followsTheLiveFile() {
    QTemporaryDir dir;
    qint64 now = utc("2026-12-13T10:00:00Z");
    writeDays(dir.path(), now - 7200, now + 1, [](qint64) { return 21.5; });
    // A foreign line and a last line cut short.
    const QString today = dir.filePath(QStringLiteral("talvor-2026-12-13.csv"));
    QFile file(today);
    QVERIFY(file.open(QIODevice::Append));
    file.write("hola\n2026-12-13T10:00");
    file.close();

    HistoryWindow w(QFile::encodeName(dir.path()), {}, true, [&now] { return now; });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showLast(3600);
    QCOMPARE(w.range().to, now + 1);
    QVERIFY(w.following());
    QVERIFY2(w.statusText().contains(QStringLiteral("1 línea ilegible omitida")) &&
                 w.statusText().contains(QStringLiteral("1 archivo con la última línea "
                                                        "incompleta")),
             qPrintable(w.statusText()));

    // The controller goes on writing; the window follows the clock and reads the new lines.
    QVERIFY(file.open(QIODevice::Append));
    file.write(":01Z,30.25,good,20,30,1\n" + lineAt(now + 2, 30.5, 1));
    file.close();
    now += 2;
    w.refresh();
    QCOMPARE(w.range().to, now + 1);
    ChartView *chart = w.chart();
    const QRect plot = chart->plot();
    QTest::mouseMove(chart, QPoint(plot.right(), plot.center().y()));
    QVERIFY2(readout(w).contains(QStringLiteral("Lectura 21.50 a 30.50 °C")),
             qPrintable(readout(w)));
    QVERIFY(readout(w).contains(QStringLiteral("2026-12-13T10:00:02Z")));
    QVERIFY(!w.statusText().contains(QStringLiteral("incompleta")));
}

void tst_HistoryWindow::zoomPanAndSpan() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T00:00:00Z"), to = utc("2026-12-02T00:00:00Z");
    writeDays(dir.path(), from, to, [](qint64 t) { return 20.0 + (t % 3600) / 360.0; });
    HistoryWindow w(QFile::encodeName(dir.path()), {from, to}, false,
                    [] { return utc("2026-12-20T00:00:00Z"); });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ChartView *chart = w.chart();
    const QRect plot = chart->plot();
    const double perPixel = double(to - from) / plot.width();

    // The wheel zooms in about the pointer: the time under it stays where it was.
    const QPoint at(plot.left() + plot.width() / 4, plot.center().y());
    const qint64 under = timeAt(w.range(), plot, at.x() - plot.left());
    QWheelEvent wheel(at, chart->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    QCOMPARE(w.range().length(), qint64(86400 * 0.8));
    QVERIFY(qAbs(timeAt(w.range(), plot, at.x() - plot.left()) - under) <= 2 * perPixel);

    // A drag pans by the pixels moved.
    const TimeRange before = w.range();
    const double step = double(before.length()) / plot.width();
    QTest::mousePress(chart, Qt::LeftButton, {}, plot.center());
    QTest::mouseMove(chart, plot.center() + QPoint(100, 0));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, plot.center() + QPoint(100, 0));
    QVERIFY(qAbs(w.range().from - (before.from - qint64(100 * step))) <= 1);
    QCOMPARE(w.range().length(), before.length());

    // Shift and a drag pick the span to show.
    const TimeRange panned = w.range();
    const QPoint a(plot.left() + 100, plot.center().y()), b(plot.left() + 300, plot.center().y());
    QTest::mousePress(chart, Qt::LeftButton, Qt::ShiftModifier, a);
    QTest::mouseMove(chart, b);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::ShiftModifier, b);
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
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ChartView *chart = w.chart();

    const auto focused = [] { return QApplication::focusWidget(); };
    QTRY_VERIFY(focused());
    QCOMPARE(focused()->objectName(), QStringLiteral("btnCarpeta"));
    // A date field takes Tab from one of its parts to the next before letting it go.
    QStringList order;
    for (int presses = 0; presses < 40 && focused() != chart; ++presses) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        if (order.value(order.size() - 1) != focused()->objectName())
            order += focused()->objectName();
    }
    QCOMPARE(order, QStringList({"btnPng", "btnCsv", "btnHora", "btnDia", "btnSemana", "btnMes",
                                 "dteDesde", "dteHasta", "btnMostrar", "chtHistoria"}));
    QCOMPARE(chart->grab().toImage().pixelColor(1, chart->height() / 2),
             chart->palette().color(QPalette::Highlight));

    const auto around = [](TimeRange r, double factor) {
        const qint64 middle = r.from + r.length() / 2;
        const auto length = qint64(r.length() * factor);
        return TimeRange{middle - length / 2, middle - length / 2 + length};
    };
    const auto moved = [](TimeRange r, qint64 by) { return TimeRange{r.from + by, r.to + by}; };
    const TimeRange chosen{from, to};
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
             return TimeRange{now + 1 - r.length(), now + 1};
         },
         true},
        {"+ stops following", Qt::Key_Plus, {}, [&](TimeRange r) { return around(r, 0.8); }, false},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, [&](TimeRange) { return chosen; }, false},
    };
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
    QVERIFY2(described.contains(QStringLiteral("Lecturas de 20.00 a 30.00 °C.")),
             qPrintable(described));
    QTest::keyClick(chart, Qt::Key_End);
    QVERIFY2(
        QAccessible::queryAccessibleInterface(chart)
            ->text(QAccessible::Description)
            .contains(QStringLiteral("Sin datos en este intervalo.")),
        qPrintable(QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description)));
}

void tst_HistoryWindow::commandLineExport() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T22:00:00Z"), to = utc("2026-12-02T02:00:00Z");
    writeDays(dir.path(), from, to, [](qint64 t) { return 20.0 + t % 5; });
    const QString png = dir.filePath(QStringLiteral("h.png")), csv = dir.filePath("h.csv");
    Run r = historia({"--export-png", png, "--export-csv", csv, "--from", "2026-12-01T23:00Z",
                      "--to", "2026-12-02T01:00Z", "--size", "800x450", dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(QImage(png).size(), QSize(800, 450));
    QCOMPARE(readAll(csv).count('\n'), 7201);

    const struct {
        QStringList args;
        int exitCode;
        QString message;
    } failures[] = {
        {{"--export-png", png, "--from", "ayer", "--to", "2026-12-02", dir.path()}, 2, "ayer"},
        {{"--export-png", png, "--from", "2026-12-01", "--to", "2026-12-02", dir.filePath("nada")},
         1,
         "no existe"},
        {{"--export-csv", dir.filePath("no/h.csv"), "--from", "2026-12-01", "--to", "2026-12-02",
          dir.path()},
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
    QTemporaryDir dir;
    writeDays(dir.path(), utc("2026-12-01T00:00:00Z"), utc("2026-12-01T01:00:00Z"),
              [](qint64) { return 21.0; });
    const QString png = dir.filePath(QStringLiteral("h.png"));
    const QString fifo = dir.filePath(QStringLiteral("tuberia.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    writeAll(png, "no es un PNG");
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
    for (const auto &r : refused) {
        const Run run = historia(r.outputs + range + QStringList{dir.path()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(r.message), qPrintable(run.err));
    }
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    QCOMPARE(readAll(png), QByteArray("no es un PNG"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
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
    const QString first = dir.filePath(logFileName(QDate(2026, 12, 1)));
    const QString second = dir.filePath(logFileName(QDate(2026, 12, 2)));
    QFile file(first);
    QVERIFY(file.open(QIODevice::Append));
    file.write("hola\n" + QByteArray(1 << 20, '\0'));
    file.close();
    file.setFileName(second);
    QVERIFY(file.open(QIODevice::Append));
    file.write("hola\n");
    file.close();

    const QString csv = dir.filePath(QStringLiteral("h.csv"));
    // Bogotá is five hours behind UTC all year.
    const Run run = historia({"--export-csv", csv, "--from", "2026-12-01T08:00", "--to",
                              "2026-12-02T08:00:00", dir.path()},
                             QStringLiteral("America/Bogota"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QByteArray lines = readAll(csv);
    QVERIFY(lines.startsWith(logHeader() + "2026-12-01T13:00:00Z,"));
    QVERIFY(lines.endsWith("\n2026-12-02T12:59:59Z,21,good,20,30,0\n"));
    QVERIFY2(run.err.contains(QStringLiteral("%1: 2 líneas ilegibles omitidas").arg(first)) &&
                 run.err.contains(QStringLiteral("%1: 1 línea ilegible omitida").arg(second)) &&
                 run.err.contains(QStringLiteral(": 3 líneas ilegibles omitidas")),
             qPrintable(run.err));

    const Run bad = historia(
        {"--export-csv", csv, "--from", "2026-12-01T8:00", "--to", "2026-12-02", dir.path()});
    QCOMPARE(bad.exitCode, 2);
    QVERIFY2(bad.err.contains(QStringLiteral("«2026-12-01T8:00»")), qPrintable(bad.err));
    // Nor is a local time that the clock skips taken as another.
    const Run skipped = historia(
        {"--export-csv", csv, "--from", "2026-03-29T02:30", "--to", "2026-03-29T04:00", dir.path()},
        QStringLiteral("Europe/Madrid"));
    QCOMPARE(skipped.exitCode, 2);
    QVERIFY2(skipped.err.contains(QStringLiteral("«2026-03-29T02:30»")), qPrintable(skipped.err));
}

// A log folder named in Latin-1 ("café"), as `ls` lists it, is read and exported into.
void tst_HistoryWindow::folderNotInUtf8() {
    const RawFolder folder("caf\xe9");
    const QByteArray day = logHeader() + lineAt(utc("2026-12-13T10:00:00Z"), 21.0);
    QVERIFY(folder.write("talvor-2026-12-13.csv", day));
    // The shell passes the name's bytes as they are, which QProcess's QString could not.
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            {"-c",
             "f=\"$1/caf$(printf '\\351')\"; exec \"$0\" --export-csv \"$f/h.csv\" "
             "--from 2026-12-13T10:00Z --to 2026-12-13T11:00Z \"$f\"",
             QStringLiteral(ORVELO_HISTORIA), folder.parent.path()});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitCode() == 0 && err.contains(QStringLiteral("escrito")), qPrintable(err));
    QCOMPARE(folder.read("h.csv"), day);
}

// A day's file the user may not read: the rest is exported, the reason said, and the exit is 1,
// so that a scheduled report is not taken for whole. As an ordinary user, whom the mode stops.
void tst_HistoryWindow::exportWithAnUnreadableDayFails() {
    NobodyHome home;
    const QString logs = home.path(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(logs));
    writeDays(logs, utc("2026-12-01T00:00:00Z"), utc("2026-12-03T00:00:00Z"),
              [](qint64) { return 21.0; });
    const QString hidden = QDir(logs).filePath(logFileName(QDate(2026, 12, 2)));
    QVERIFY(home.handOver());
    QVERIFY(QFile::setPermissions(hidden, {}));
    const QString csv = home.path(QStringLiteral("h.csv"));
    QProcess p;
    p.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
    startAsOrdinaryUser(p, QStringLiteral(ORVELO_HISTORIA),
                        {"--export-csv", csv, "--from", "2026-12-01T00:00:00Z", "--to",
                         "2026-12-03T00:00:00Z", logs});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(hidden) && err.contains(QStringLiteral("escrito")), qPrintable(err));
    QCOMPARE(readAll(csv).count('\n'), 86401); // the header and the readable day

    // A file its owner made read-only stays as it is.
    QVERIFY(QFile::setPermissions(csv, QFileDevice::ReadOwner));
    startAsOrdinaryUser(p, QStringLiteral(ORVELO_HISTORIA),
                        {"--export-csv", csv, "--from", "2026-12-01T00:00:00Z", "--to",
                         "2026-12-01T01:00:00Z", logs});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(csv));
    QCOMPARE(readAll(csv).count('\n'), 86401);
}

QTEST_MAIN(tst_HistoryWindow)
#include "test_history_window.moc"
