/*
 * Tests for the history reader: parsing of single log lines, the HistoryStore that loads a folder
 * of day files and sums seconds into spans and columns, the chart and its PNG and CSV exports, the
 * checks on export paths, and the command-line options. Most tests build a log folder in a
 * QTemporaryDir with writeDays or by hand, point a HistoryStore at it with setFolder, load it with
 * cover(from, to, now), and only then ask at, counts, summary or columns. Export tests write into
 * a second temporary folder and compare bytes with what the log writer itself produces. Path tests
 * pass raw byte paths so that folder names need not be UTF-8.
 */
#include "common/filekind.h"
#include "datalog/datalog.h"
#include "history/historyexport.h"
#include "history/historyoptions.h"
#include "history/historystore.h"
#include "history/logparse.h"
#include "history/pathbytes.h"
#include "historyfiles.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvelo;
using namespace orvelo::history;

// QtTest runs each private slot as one test; a slot ending in _data fills the rows for the slot of
// the same name, which runs once per row.
class tst_History : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void parseReadsWhatTheLogWrites();
    void daysAcrossMidnightAndAMissingDay();
    void unreadableCutAndGrowingFile();
    void columnsKeepOneSecondSpikeAndFault();
    void exportedPictureKeepsItsWords();
    void exportCsvHasTheLogsLines();
    void aBandEverySecondIsKept();
    void monitorsFolderOpens();
    void overlongLineIsPassedOver();
    void folderNamedInAnyEncoding();
    void exportReplacesOnlyARegularFile();
    void sameFileByAnySpelling_data();
    void sameFileByAnySpelling();
    void options_data();
    void options();
};

// Each row gives a line, the kind it must parse as and, for Good and Fault rows only, the second,
// reading, band and output; other rows carry zeros that parse never fetches.
void tst_History::parse_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<double>("reading");
    QTest::addColumn<QList<int>>("setPointsAndOutput");
    // Kinds go in as int because the column is declared int; parse casts the result the same way
    // before comparing.
    const auto good = int(LineKind::Good), fault = int(LineKind::Fault),
               bad = int(LineKind::Unreadable);
    // The last second of a day, so most rows also check a time just before midnight.
    const qint64 t = utc("2026-12-13T23:59:59Z");
    QTest::newRow("good") << QByteArray("2026-12-13T23:59:59Z,23.4375,good,20,30,2") << good << t
                          << 23.4375 << QList<int>{20, 30, 2};
    QTest::newRow("fault") << QByteArray("2026-12-13T23:59:59Z,,fault,20,30,0") << fault << t << 0.0
                           << QList<int>{20, 30, 0};
    QTest::newRow("negative") << QByteArray("2026-12-13T23:59:59Z,-5.5,good,-10,-2,0") << good << t
                              << -5.5 << QList<int>{-10, -2, 0};
    QTest::newRow("carriage return") << QByteArray("2026-12-13T23:59:59Z,27,good,20,30,1\r") << good
                                     << t << 27.0 << QList<int>{20, 30, 1};
    QTest::newRow("leap day") << QByteArray("2028-02-29T00:00:00Z,20,good,20,30,0") << good
                              << utc("2028-02-29T00:00:00Z") << 20.0 << QList<int>{20, 30, 0};
    // A monitor leaves empty what it did not receive.
    const int no = kNoValue;
    QTest::newRow("serial: reading only") << QByteArray("2026-12-13T23:59:59Z,27,good,,,") << good
                                          << t << 27.0 << QList<int>{no, no, no};
    QTest::newRow("fault without a band") << QByteArray("2026-12-13T23:59:59Z,,fault,,,") << fault
                                          << t << 0.0 << QList<int>{no, no, no};
    QTest::newRow("band without output") << QByteArray("2026-12-13T23:59:59Z,21,good,20,30,")
                                         << good << t << 21.0 << QList<int>{20, 30, no};
    // The header is a kind of its own, not an unreadable line.
    QTest::newRow("header") << QByteArray("time_utc,temp_c,quality,min_c,max_c,output")
                            << int(LineKind::Header) << qint64(0) << 0.0 << QList<int>{0, 0, 0};
    QTest::newRow("blank") << QByteArray("") << int(LineKind::Blank) << qint64(0) << 0.0
                           << QList<int>{0, 0, 0};
    // Every one of these must parse as Unreadable; each line doubles as its row's name, so all
    // must differ.
    const char *foreign[] = {
        "hola",
        "2026-12-13 23:59:59,23.4,good,20,30,0",       // no T, no Z
        "2026-12-13T23:59:59+01:00,23.4,good,20,30,0", // an offset
        "2026-12-13T23:59:59Z,23.4,ok,20,30,0",        // quality
        "2026-12-13T23:59:59Z,23.4,goods,20,30,0",
        "2026-12-13T23:59:59Z,,faulty,20,30,0",
        "2026-12-13T23:59:59Z,23.4,good", // ends after a field
        "2026-12-13T23:59:59Z,23.4",
        "2026-12-13T23:59:59Z,,good,20,30,0",      // good without a reading
        "2026-12-13T23:59:59Z,23.4,fault,20,30,0", // fault with one
        "2026-12-13T23:59:59Z,23,4,good,20,30,0",  // decimal comma
        "2026-12-13T23:59:59Z,2e1,good,20,30,0",
        "2026-12-13T23:59:59Z,23.,good,20,30,0",
        "2026-12-13T23:59:59Z,23.4,good,20,30,0,7",  // a field more
        "2026-12-13T23:59:59Z,23.4,good,20,30",      // a field less
        "2026-12-13T23:59:59Z,23.4,good,20,40000,0", // out of range
        "2026-12-13T23:59:59Z,23.4,good,20,123456,0",
        "2026-12-13T23:59:59Z,23.4,good,20,30,12345678901234567890", // digits past any integer
        "2026-12-13T23:59:59Z,12345678901234567890.5,good,20,30,0",
        "2026-12-13T23:59:59Z,1.12345678901234567890,good,20,30,0",
        "2026-12-13T23:59:59Z,23.4,good,-32768,30,0", // the empty field's own number
        "2026-12-13T23:59:59Z,23.4,good,-,30,0",
        "2026-12-13T23:59:59Z,23.4,good,,,,", // empty, but a field more
        "2026-02-30T10:00:00Z,23.4,good,20,30,0",
        "2026-12-13T24:00:00Z,23.4,good,20,30,0",
        "2026-12-13T10:00:00Z,23.4,go", // cut in the middle
    };
    for (const char *line : foreign)
        QTest::newRow(line) << QByteArray(line) << bad << qint64(0) << 0.0 << QList<int>{0, 0, 0};
}

// Only the kind is checked for header, blank and unreadable rows; the fields are compared only
// when the line carried a sample.
void tst_History::parse() {
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    // The line is passed without its line end, as the store hands it over; the carriage-return row
    // shows a trailing \r is still accepted.
    const ParsedLine p = parseLogLine(std::string_view(line.constData(), line.size()));
    QCOMPARE(int(p.kind), kind);
    if (kind != int(LineKind::Good) && kind != int(LineKind::Fault))
        return;
    QFETCH(qint64, second);
    QFETCH(double, reading);
    QFETCH(QList<int>, setPointsAndOutput);
    QCOMPARE(p.sample.utcSecond, second);
    // A fault has no reading, so its 0.0 in the row is never compared.
    if (kind == int(LineKind::Good))
        QCOMPARE(p.sample.reading, float(reading));
    QCOMPARE((QList<int>{p.sample.minC, p.sample.maxC, p.sample.output}), setPointsAndOutput);
}

// Round trip through the writer: each line lineAt builds must parse back to the same second,
// reading and output.
void tst_History::parseReadsWhatTheLogWrites() {
    for (const std::optional<double> reading :
         {std::optional<double>(25.048), std::optional<double>(-0.0625), std::optional<double>()}) {
        // chopped(1) drops the line end the writer adds, since parseLogLine takes one line without
        // it.
        const QByteArray line = lineAt(utc("2026-07-01T12:34:56Z"), reading, 3).chopped(1);
        const ParsedLine p = parseLogLine(std::string_view(line.constData(), line.size()));
        QCOMPARE(p.kind, reading ? LineKind::Good : LineKind::Fault);
        QCOMPARE(p.sample.utcSecond, utc("2026-07-01T12:34:56Z"));
        // The reading is compared with the double narrowed to float, as the sample stores it.
        if (reading)
            QCOMPARE(p.sample.reading, float(*reading));
        QCOMPARE(p.sample.output, 3);
    }
}

// Days of the 10th from 22:00, the 12th whole and the 13th up to 02:00 are written; the 11th gets
// no file, and readings are 20 + t % 7, so 20 to 26.
void tst_History::daysAcrossMidnightAndAMissingDay() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-10T22:00:00Z"), to = utc("2026-12-13T02:00:00Z");
    writeDays(
        dir.path(), from, to, [](qint64 t) { return 20.0 + t % 7; },
        [](QDate day) { return day == QDate(2026, 12, 11); });
    HistoryStore store;
    store.setFolder(dir.path());
    // cover returns true here because it loaded something new; a later call with nothing new
    // returns false.
    QVERIFY(store.cover(utc("2026-12-10T23:00:00Z"), utc("2026-12-12T01:00:00Z"), to));
    // The 13th has a file, but the covered range ends on the 12th, so counts sees only the two
    // loaded days.
    QCOMPARE(store.counts(from, to).files, 2);
    const qint64 lastOfTenth = utc("2026-12-10T23:59:59Z");
    QCOMPARE(store.at(lastOfTenth).state, Second::Good);
    QCOMPARE(store.at(lastOfTenth).reading, float(20 + lastOfTenth % 7));
    QCOMPARE(store.at(utc("2026-12-11T12:00:00Z")).state, Second::None);
    QCOMPARE(store.at(utc("2026-12-12T00:00:00Z")).state, Second::Good);
    // Across midnight every second counts once; the missing day adds nothing.
    QCOMPARE(store.summary(utc("2026-12-10T23:59:00Z"), utc("2026-12-11T00:01:00Z")).good, 60u);
    QCOMPARE(store.summary(utc("2026-12-11T00:00:00Z"), utc("2026-12-12T00:00:00Z")).any(), false);
    const Span both = store.summary(utc("2026-12-10T23:00:00Z"), utc("2026-12-12T01:00:00Z"));
    // 3600 seconds of the 10th plus 3600 of the 12th give 7200; t % 7 spans 0 to 6, so lo is 20
    // and hi 26.
    QCOMPARE(both.good, 7200u);
    QCOMPARE(both.lo, 20.0f);
    QCOMPARE(both.hi, 26.0f);
    // Three columns over three days make one column a day.
    const auto cols = store.columns(utc("2026-12-10T00:00:00Z"), utc("2026-12-13T00:00:00Z"), 3);
    QCOMPARE(cols[0].good, 7200u); // 22:00 to midnight
    QVERIFY(!cols[1].any());
    // The whole 12th counts, 86400 seconds, though the covered range ends at 01:00: a day file is
    // loaded whole.
    QCOMPARE(cols[2].good, 86400u);
}

// One day file holds a good line, a foreign line, a line larger than the read buffer, a fault, a
// line of the 14th, another good line and the first 12 bytes of the line for t + 4 with no line
// end.
void tst_History::unreadableCutAndGrowingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvor-2026-12-13.csv"));
    const qint64 t = utc("2026-12-13T10:00:00Z");
    const QByteArray cut = lineAt(t + 4, 31.0);
    // A line longer than the store's read buffer is one line too.
    const QByteArray huge = QByteArray(600 * 1024, 'x') + '\n';
    writeAll(path, logHeader() + lineAt(t, 21.0) + "hola,mundo\n" + huge + lineAt(t + 1, {}) +
                       lineAt(utc("2026-12-14T10:00:00Z"), 22.0) + lineAt(t + 2, 23.0) +
                       cut.left(12));
    HistoryStore store;
    store.setFolder(dir.path());
    // now falls on the file's own day, so the file is treated as still being written.
    const qint64 now = t + 5;
    store.cover(t - 3600, t + 3600, now);
    HistoryStore::Counts c = store.counts(t - 3600, t + 3600);
    QCOMPARE(c.files, 1);
    // The foreign line, the huge line and the line of the 14th make 3; the 14th's second is not
    // read into the 13th.
    QCOMPARE(c.unreadable, 3); // the foreign lines and the other day's
    // The trailing 12 bytes are one cut line, not unreadable, and t + 4 stays empty until the line
    // is finished.
    QCOMPARE(c.cut, 1);
    QCOMPARE(store.at(t).state, Second::Good);
    QCOMPARE(store.at(t + 1).state, Second::Fault);
    QCOMPARE(store.at(t + 2).reading, 23.0f);
    QCOMPARE(store.at(t + 4).state, Second::None);

    // The writer finishes the line and goes on: the live day is read again from there.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(cut.mid(12) + lineAt(t + 5, 32.0));
    file.close();
    // cover reports the growth; the finished line is read and the count of cut lines drops to 0
    // while the unreadable count stays at 3.
    QVERIFY(store.cover(t - 3600, t + 3600, now + 1));
    c = store.counts(t - 3600, t + 3600);
    QCOMPARE(c.unreadable, 3);
    QCOMPARE(c.cut, 0);
    QCOMPARE(store.at(t + 4).reading, 31.0f);
    QCOMPARE(store.at(t + 5).reading, 32.0f);
    QCOMPARE(store.summary(t, t + 6).hi, 32.0f);
    // The third call finds the file unchanged and returns false.
    QVERIFY(!store.cover(t - 3600, t + 3600, now + 2)); // nothing new
}

// Three days at 22.00 to 22.99 a second, with one second at 80 and one fault, must each stay
// visible in the columns of the chart's width.
void tst_History::columnsKeepOneSecondSpikeAndFault() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T00:00:00Z"), to = utc("2026-12-04T00:00:00Z");
    const qint64 spike = utc("2026-12-02T13:17:29Z"), fault = utc("2026-12-03T07:00:01Z");
    writeDays(dir.path(), from, to, [&](qint64 t) -> std::optional<double> {
        if (t == fault)
            return std::nullopt;
        return t == spike ? 80.0 : 22.0 + (t % 100) / 100.0;
    });
    HistoryStore store;
    store.setFolder(dir.path());
    // now is a day past the range, so no day is treated as live.
    store.cover(from, to, to + 86400);

    const QSize size(900, 420);
    const QImage image = chartImage(store, {from, to}, size);
    QCOMPARE(image.size(), size);
    // The plot area inside the picture depends on the font, so the test asks plotRect for it
    // rather than assuming margins.
    const QRect plot = plotRect(image.rect(), QApplication::font());
    const int width = plot.width();
    // Maps a second to its column with integer division; were the plot 800 wide, each column would
    // hold 259200 / 800 = 324 seconds.
    const auto column = [&](qint64 t) { return int((t - from) * width / (to - from)); };
    // One column per pixel of the plot, as the chart draws them.
    const std::vector<Span> columns = store.columns(from, to, width);
    QCOMPARE(columns[size_t(column(spike))].hi, 80.0f);
    QCOMPARE(columns[size_t(column(fault))].fault, 1u);
    for (int i = 0; i < width; ++i) {
        // Every other column stays below 23, since the ordinary readings are 22 + (t % 100) / 100,
        // at most 22.99.
        QVERIFY(i == column(spike) || columns[size_t(i)].hi < 23.0f);
        QVERIFY(i == column(fault) || columns[size_t(i)].fault == 0);
    }
    // In the picture: the spike's column reaches the top quarter, its neighbours do not; the
    // fault's column has its red mark under the plot.
    const QColor reading(31, 95, 191), mark(200, 40, 30);
    // True when any pixel of column x in the top quarter of the plot has the reading colour.
    const auto readingHigh = [&](int x) {
        for (int y = plot.top(); y < plot.top() + plot.height() / 4; ++y)
            if (image.pixelColor(x, y) == reading)
                return true;
        return false;
    };
    QVERIFY(readingHigh(plot.left() + column(spike)));
    // Three pixels to either side the line must not reach the top quarter, so the spike is drawn
    // in its own column only.
    QVERIFY(!readingHigh(plot.left() + column(spike) + 3));
    QVERIFY(!readingHigh(plot.left() + column(spike) - 3));
    // Five pixels under the plot the fault's column carries the red mark; six pixels to its right
    // it does not, so the mark stays narrow.
    QCOMPARE(image.pixelColor(plot.left() + column(fault), plot.bottom() + 5), mark);
    QVERIFY(image.pixelColor(plot.left() + column(fault) + 6, plot.bottom() + 5) != mark);
}

namespace {

// A language whose every text starts with "¤".
class Marked : public QTranslator {
public:
    // Nothing is loaded into this translator, so it is overridden to report that it holds texts.
    bool isEmpty() const override { return false; }
    // Ignores the context, disambiguation and count, and returns every source text with the mark
    // in front.
    QString translate(const char *, const char *source, const char *, int) const override {
        return QStringLiteral("¤") + QString::fromUtf8(source);
    }
};

} // namespace

// The chart on screen speaks the program's language; the exported picture is the same in any.
void tst_History::exportedPictureKeepsItsWords() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T00:00:00Z"), to = utc("2026-12-01T06:00:00Z");
    writeDays(dir.path(), from, to, [](qint64 t) { return 21.0 + t % 7; });
    HistoryStore store;
    store.setFolder(dir.path());
    store.cover(from, to, to + 86400);
    const QSize size(800, 400);
    // Paints the chart with paintChart into an image of the same size, using the application font,
    // as it would appear on screen.
    const auto onScreen = [&] {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(QApplication::font());
        paintChart(painter, image.rect(), store, {from, to});
        return image;
    };
    const QImage exported = chartImage(store, {from, to}, size);
    const QImage shown = onScreen();
    // With no translator the screen and the export must match pixel for pixel.
    QCOMPARE(shown, exported);

    Marked marked;
    QVERIFY(QCoreApplication::installTranslator(&marked));
    const QImage exportedMarked = chartImage(store, {from, to}, size);
    const QImage shownMarked = onScreen();
    const QString description = rangeText(store, {from, to});
    // Removed before the compares, since a failing QCOMPARE returns at once and would leave the
    // translator in place for later tests.
    QCoreApplication::removeTranslator(&marked);
    // The export ignores the installed language and draws the same picture; the screen version
    // does not.
    QCOMPARE(exportedMarked, exported);
    QVERIFY(shownMarked != shown);
    // The range text is translated, begins with the start in local time and names readings from
    // 21.00 to 27.00, since 21 + t % 7 spans 21 to 27.
    QVERIFY2(description.startsWith(QStringLiteral("¤Del ") +
                                    QDateTime::fromSecsSinceEpoch(from).toString(
                                        QStringLiteral("dd/MM/yyyy HH:mm"))) &&
                 description.contains(QStringLiteral(" ¤Lecturas de 21.00 a 27.00 °C.")),
             qPrintable(description));
}

void tst_History::exportCsvHasTheLogsLines() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-01T23:00:00Z"), to = utc("2026-12-02T01:00:00Z");
    // A fault every 600 seconds; other readings are 20 plus sixteenths, so t % 160 = 40 gives
    // 22.5, all exactly representable in the written text.
    const auto reading = [](qint64 t) -> std::optional<double> {
        if (t % 600 == 0)
            return std::nullopt;
        return 20.0 + (t % 160) / 16.0;
    };
    writeDays(dir.path(), from, to, reading);
    HistoryStore store;
    store.setFolder(dir.path());
    // The exported range crosses midnight, so two day files feed one CSV.
    const qint64 a = utc("2026-12-01T23:59:00Z"), b = utc("2026-12-02T00:30:00Z");
    store.cover(a, b, to);
    QTemporaryDir outputs;
    const QString out = outputs.filePath(QStringLiteral("salida.csv"));
    // exportCsv returns an empty string on success and an error message otherwise.
    QCOMPARE(exportCsv(store, {a, b}, out), QString());
    // The expected CSV is header plus one line per second of [a, b) built by the same writer, so
    // the export must repeat the log's lines byte for byte.
    QByteArray expected = logHeader();
    for (qint64 t = a; t < b; ++t)
        expected += lineAt(t, reading(t));
    QCOMPARE(readAll(out), expected);

    const QString png = outputs.filePath(QStringLiteral("grafico.png"));
    QCOMPARE(exportPng(store, {a, b}, QSize(640, 320), png), QString());
    QCOMPARE(QImage(png).size(), QSize(640, 320));
    // The folder no/ does not exist, so the PNG export fails and its message names the path.
    const QString nowhere = outputs.filePath(QStringLiteral("no/existe.png"));
    QVERIFY(exportPng(store, {a, b}, QSize(640, 320), nowhere).contains(nowhere));
}

// The store keeps each different band and output of a day once; a day whose every second has
// a band of its own (more than that list holds) still exports as it was written.
void tst_History::aBandEverySecondIsKept() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-05T00:00:00Z"), to = from + 86400;
    QByteArray bytes = logHeader();
    for (qint64 t = from; t < to; ++t) {
        const int s = static_cast<int>(t - from);
        LogRecord record;
        record.timeUtc = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        if (s % 1000 != 7)
            record.reading = 20 + s % 16 / 8.0;
        // minC runs 0 to -299 and maxC 0 to 287, so the pair differs every second and the day has
        // 86400 different bands; output cycles 0, 1, 2.
        record.minC = -(s % 300);
        record.maxC = s / 300;
        record.output = s % 3;
        bytes += logLine(record);
    }
    writeAll(dir.filePath(logFileName(QDate(2026, 12, 5))), bytes);
    HistoryStore store;
    store.setFolder(dir.path());
    store.cover(from, to, to + 86400);
    // For the last second, s = 86399: minC is -(86399 % 300) = -299, maxC 86399 / 300 = 287,
    // output 86399 % 3 = 2.
    const Second last = store.at(to - 1);
    QCOMPARE((QList<int>{last.state, last.minC, last.maxC, last.output}),
             (QList<int>{Second::Good, -299, 287, 2}));
    const Span day = store.summary(from, to);
    QCOMPARE((QList<int>{day.bandLo, day.bandHi, day.outLo, day.outHi, int(day.fault)}),
             (QList<int>{-299, 287, 0, 2, 87}));
    QTemporaryDir outputs;
    const QString out = outputs.filePath(QStringLiteral("salida.csv"));
    QCOMPARE(exportCsv(store, {from, to}, out), QString());
    // The whole day exports exactly as written, band and output of every second included.
    QVERIFY(readAll(out) == bytes);
}

// A folder the monitor wrote, as its log writer leaves it: the serial line's readings without a
// band or output, a fault from the broker. It opens, draws no band, and exports as it was.
void tst_History::monitorsFolderOpens() {
    QTemporaryDir dir;
    // Ten seconds before midnight, so the twenty seconds fill two day files.
    const qint64 from = utc("2026-12-13T23:59:50Z");
    {
        // The log is made and dropped inside this block, so it has finished and closed its files
        // before the store reads the folder.
        DataLog log(dir.path(), 0);
        for (qint64 t = from; t < from + 20; ++t) {
            LogRecord record;
            record.timeUtc = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
            // No band or output is set, so those fields are written empty; the second from + 5 is
            // written as a fault.
            if (t != from + 5)
                record.reading = 20 + t % 4;
            log.appendRecord(record);
        }
        QVERIFY(log.waitForWrites());
        QVERIFY(!log.failing());
    }
    HistoryStore store;
    store.setFolder(dir.path());
    store.cover(from, from + 20, from + 20);
    // No errors means both files opened with every line readable.
    QCOMPARE(store.errors(), QStringList());
    const HistoryStore::Counts counts = store.counts(from, from + 20);
    QCOMPARE(counts.files, 2); // across midnight
    QCOMPARE(counts.unreadable, 0);
    const Second good = store.at(from + 11);
    QCOMPARE(good.state, Second::Good);
    QCOMPARE(good.reading, float(20 + (from + 11) % 4));
    QVERIFY(!good.hasBand());
    // An empty output field parses to kNoValue.
    QCOMPARE(good.output, kNoValue);
    QCOMPARE(store.at(from + 5).state, Second::Fault);
    const Span all = store.summary(from, from + 20);
    QCOMPARE(all.good, 19u);
    QCOMPARE(all.fault, 1u);
    QVERIFY(!all.hasBand());
    QVERIFY(!all.hasOutput());

    QTemporaryDir outputs;
    const QString out = outputs.filePath(QStringLiteral("salida.csv"));
    QCOMPARE(exportCsv(store, {from, from + 20}, out), QString());
    const QByteArray csv = readAll(out);
    // Readings are 20 + t % 4, whole numbers, and the test expects them written as integers with
    // the three empty fields after the quality.
    QVERIFY(csv.startsWith(logHeader() + "2026-12-13T23:59:50Z," +
                           QByteArray::number(20 + from % 4) + ",good,,,\n"));
    QVERIFY(csv.contains("\n2026-12-13T23:59:55Z,,fault,,,\n"));
    // 21 line ends: the header and twenty seconds.
    QCOMPARE(csv.count('\n'), 21);
    // The chart draws without a band.
    const QString png = outputs.filePath(QStringLiteral("grafico.png"));
    QCOMPARE(exportPng(store, {from, from + 20}, QSize(640, 320), png), QString());
    QCOMPARE(QImage(png).size(), QSize(640, 320));
}

// Zero bytes without a line end (a file cut by a crash on some file systems, or copied badly)
// among good lines: the overlong line counts once, its bytes are not kept, and the lines after
// its end are read, also when its end comes in a later read of the live day.
void tst_History::overlongLineIsPassedOver() {
    // Uses the day's own file name in the store's folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvor-2026-12-13.csv"));
    const qint64 t = utc("2026-12-13T10:00:00Z");
    // 300 KiB with no line end, far past kLongestLogLine.
    const QByteArray zeros(300 * 1024, '\0');
    // The line of t + 1 ends the zero bytes' line, and goes with it.
    writeAll(path, logHeader() + lineAt(t, 21.0) + zeros + lineAt(t + 1, 22.0) +
                       lineAt(t + 2, 23.0) + QByteArray(kLongestLogLine + 1, '\0'));
    HistoryStore store;
    store.setFolder(dir.path());
    store.cover(t - 60, t + 60, t + 10);
    HistoryStore::Counts c = store.counts(t - 60, t + 60);
    // The zeros with the line of t + 1, and the trailing run, make the 2.
    QCOMPARE(c.unreadable, 2);
    QCOMPARE(c.cut, 0); // no longer kept to be read once whole
    QCOMPARE(store.at(t).reading, 21.0f);
    QCOMPARE(store.at(t + 1).state, Second::None);
    QCOMPARE(store.at(t + 2).reading, 23.0f);

    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    // The appended zeros and line end close the trailing run, which still counts once; t + 3
    // follows; the final run is exactly kLongestLogLine long with no end.
    file.write(zeros + '\n' + lineAt(t + 3, 24.0) + QByteArray(kLongestLogLine, 'x'));
    file.close();
    QVERIFY(store.cover(t - 60, t + 60, t + 11));
    c = store.counts(t - 60, t + 60);
    QCOMPARE(c.unreadable, 2);
    QCOMPARE(c.cut, 1); // a line no longer than the log's may still be being written
    QCOMPARE(store.at(t + 3).reading, 24.0f);
    // unreadableFiles lists each file with its unreadable lines in the range.
    QCOMPARE(store.unreadableFiles(t - 60, t + 60),
             (std::vector<std::pair<QString, qint64>>{{path, 2}}));
}

// A folder whose name is not UTF-8 (Latin-1 "café", as an older machine wrote it) opens, and an
// export goes into another such folder (never into the one read).
void tst_History::folderNamedInAnyEncoding() {
    // RawFolder makes the folder from bytes, since a QString path could not spell or remove it.
    const RawFolder folder("caf\xe9");
    const qint64 from = utc("2026-12-13T10:00:00Z");
    const QByteArray day = logHeader() + lineAt(from, 21.0) + lineAt(from + 1, 22.0);
    QVERIFY(folder.write("talvor-2026-12-13.csv", day));
    // isFolder takes the byte path as it is, without any conversion to text.
    QVERIFY(isFolder(folder.path));

    HistoryStore store;
    store.setFolder(folder.path);
    store.cover(from, from + 2, from + 2);
    QCOMPARE(store.errors(), QStringList());
    QCOMPARE(store.counts(from, from + 2).files, 1);
    QCOMPARE(store.at(from + 1).reading, 22.0f);
    // The literal is split because a hex escape takes every following hex digit, and d and a would
    // join \xed.
    const RawFolder outputs("sal\xed"
                            "da");
    QCOMPARE(exportCsv(store, {from, from + 2}, outputs.path + "/salida.csv"), QString());
    QCOMPARE(outputs.read("salida.csv"), day);
    // An export into the folder being read is refused with a message, not written.
    const QString refused = exportCsv(store, {from, from + 2}, folder.path + "/salida.csv");
    QVERIFY2(refused.contains(QStringLiteral("carpeta de registros que se lee")),
             qPrintable(refused));
    // access fails: the refused export left no file behind.
    QVERIFY(::access((folder.path + "/salida.csv").constData(), F_OK) != 0);
}

// A regular file is replaced by rename and keeps its mode; a FIFO, a folder or a symbolic link is
// refused.
void tst_History::exportReplacesOnlyARegularFile() {
    QTemporaryDir dir;
    const qint64 from = utc("2026-12-13T10:00:00Z");
    const QString logs = dir.filePath(QStringLiteral("logs"));
    QVERIFY(QDir().mkdir(logs));
    writeDays(logs, from, from + 60, [](qint64) { return 21.0; });
    HistoryStore store;
    store.setFolder(logs);
    store.cover(from, from + 60, from + 60);

    // The new file is renamed over the old one: a reader that has the old one open reads it
    // whole, never half of the new one; the file keeps its mode.
    const QString out = dir.filePath(QStringLiteral("salida.csv"));
    // Old content with mode 0640, given by owner read and write and group read.
    writeAll(out, "viejo\n");
    QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup));
    QFile reader(out);
    // Opened before the export, so it must still read the old file whole afterwards.
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(exportCsv(store, {from, from + 60}, out), QString());
    QCOMPARE(reader.readAll(), QByteArray("viejo\n"));
    // 61 line ends: the header and sixty seconds.
    QCOMPARE(readAll(out).count('\n'), 61);
    // The user flags appear too because the file belongs to the user running the test.
    QCOMPARE(QFile::permissions(out), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup);

    // What is not a regular file is refused by name and left as it was. Nothing is opened: a
    // FIFO without a reader would hold an open for writing for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo.csv"));
    const QString folder = dir.filePath(QStringLiteral("carpeta.png"));
    const QString link = dir.filePath(QStringLiteral("enlace.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::link(out, link));
    const struct {
        QString path;
        QString reason;
        bool png;
    } refused[] = {{fifo, QStringLiteral("es una FIFO"), false},
                   {folder, systemReason(EISDIR), true},
                   {link, QStringLiteral("enlace simbólico"), false}};
    for (const auto &r : refused) {
        // outputRefusal, given the encoded path, reports a reason for each of them before any
        // export is tried.
        QVERIFY(!outputRefusal(QFile::encodeName(r.path)).isEmpty());
        const QString error = r.png ? exportPng(store, {from, from + 60}, {640, 320}, r.path)
                                    : exportCsv(store, {from, from + 60}, r.path);
        QVERIFY2(error.contains(r.path) && error.contains(r.reason), qPrintable(error));
    }
    // The FIFO still exists and is still not a regular file.
    QVERIFY(QFileInfo(fifo).isFile() == false && QFileInfo(fifo).exists());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(link).isSymLink());
    // Nor is a temporary file left behind.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name),
             (QStringList{"carpeta.png", "enlace.csv", "fifo.csv", "logs", "salida.csv"}));
}

// Pairs of spellings that must or must not name the same file; @ stands for the temporary folder's
// absolute path.
void tst_History::sameFileByAnySpelling_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // In a folder with a.png, its hard link b.png, c.png, sub/ and enlace -> sub.
    QTest::newRow("itself") << "a.png"
                            << "a.png" << true;
    QTest::newRow("./") << "a.png"
                        << "./a.png" << true;
    QTest::newRow("..") << "a.png"
                        << "sub/../a.png" << true;
    QTest::newRow("absolute") << "a.png"
                              << "@/a.png" << true;
    QTest::newRow("hard link") << "a.png"
                               << "b.png" << true;
    // x.csv does not exist, yet through the link enlace both spellings name the same place.
    QTest::newRow("folder link, not made yet") << "sub/x.csv"
                                               << "enlace/x.csv" << true;
    // nada does not exist, so the .. is resolved within the spelling itself.
    QTest::newRow("folder not there") << "nada/x.csv"
                                      << "./nada/../nada/x.csv" << true;
    QTest::newRow("other file") << "a.png"
                                << "c.png" << false;
    // Neither file exists, and the names differ.
    QTest::newRow("other name, not made yet") << "sub/x.csv"
                                              << "sub/y.csv" << false;
    QTest::newRow("other folder") << "a.png"
                                  << "sub/a.png" << false;
}

// Builds the layout the rows describe and compares the two spellings from inside the folder.
void tst_History::sameFileByAnySpelling() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QTemporaryDir dir;
    QDir d(dir.path());
    writeAll(d.filePath(QStringLiteral("a.png")), "a");
    writeAll(d.filePath(QStringLiteral("c.png")), "c");
    // b.png is a hard link to a.png: another name for the same file.
    QCOMPARE(::link(QFile::encodeName(d.filePath(QStringLiteral("a.png"))).constData(),
                    QFile::encodeName(d.filePath(QStringLiteral("b.png"))).constData()),
             0);
    QVERIFY(d.mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(d.filePath(QStringLiteral("sub")), d.filePath(QStringLiteral("enlace"))));
    const QString before = QDir::currentPath();
    // Relative spellings are resolved from the current folder, so it is set to the temporary one.
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto path = [&](QString p) {
        // Replaces @ with the temporary folder's path, then encodes the result as bytes for
        // sameFile.
        return QFile::encodeName(p.replace(QLatin1Char('@'), dir.path()));
    };
    const bool found = sameFile(path(a), path(b));
    // The old current folder is restored before the compare, since a failing QCOMPARE returns at
    // once and the temporary folder goes away with the test.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(found, same);
}

void tst_History::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QSize>("size");
    // now is fixed so the default window is the same on every run.
    const qint64 now = utc("2026-12-13T12:00:00Z");
    const QSize normal(1200, 600);
    // With no arguments the window is the 86400 seconds ending just after now: to = now + 1, from
    // = to - 86400.
    QTest::newRow("window, last day")
        << QStringList{} << QString() << now + 1 - 86400 << now + 1 << normal;
    QTest::newRow("export") << QStringList{"--export-png", "a.png",
                                           "--from",       "2026-12-01T00:00Z",
                                           "--to",         "2026-12-02T00:00:00Z",
                                           "--size",       "800x400",
                                           "/logs"}
                            << QString() << utc("2026-12-01T00:00:00Z")
                            << utc("2026-12-02T00:00:00Z") << QSize(800, 400);
    // 01:00 at +01:00 is 00:00 UTC.
    QTest::newRow("offset") << QStringList{"--from", "2026-12-01T01:00+01:00", "--to",
                                           "2026-12-01T02:00Z"}
                            << QString() << utc("2026-12-01T00:00:00Z")
                            << utc("2026-12-01T02:00:00Z") << normal;
    QTest::newRow("export without range") << QStringList{"--export-csv", "a.csv"}
                                          << "hacen falta --from y --to" << 0ll << 0ll << normal;
    QTest::newRow("bad time") << QStringList{"--from", "ayer", "--to", "2026-12-01"}
                              << "«ayer» no es una fecha" << 0ll << 0ll << normal;
    QTest::newRow("backwards") << QStringList{"--from", "2026-12-02", "--to", "2026-12-01"}
                               << "posterior" << 0ll << 0ll << normal;
    // January 1 to December 1 is too long; the message names the 92-day limit.
    QTest::newRow("too long") << QStringList{"--from", "2026-01-01", "--to", "2026-12-01"}
                              << "92 días" << 0ll << 0ll << normal;
    QTest::newRow("bad size") << QStringList{"--size", "10x10"} << "--size «10x10»" << 0ll << 0ll
                              << normal;
    QTest::newRow("missing value")
        << QStringList{"--export-png"} << "Falta el valor" << 0ll << 0ll << normal;
    QTest::newRow("unknown") << QStringList{"--desde", "x"} << "desconocida" << 0ll << 0ll
                             << normal;
    QTest::newRow("two folders") << QStringList{"/a", "/b"} << "una sola carpeta" << 0ll << 0ll
                                 << normal;
    QTest::newRow("empty output") << QStringList{"--export-csv", "",     "--from",
                                                 "2026-12-01",   "--to", "2026-12-02"}
                                  << "necesita un nombre" << 0ll << 0ll << normal;
    // Times are read whole: what is not the form is refused and named, never taken as midnight.
    for (const char *bad :
         {"2026-12-10T8:00", "2026-12-10T25:00", "2026-12-10Tgarbage", "2026-12-10T08:00+25:00",
          "2026-12-10xyz", "2026-12-10T08:00:60", "2026-12-10T08", "2026-12-10T08:00Zz",
          "2026-12-10 08:00", "2026-12-10T08:00+0100", "2026-02-30", "0000-01-01", "2026-12-1"})
        QTest::newRow(bad) << QStringList{"--from", bad, "--to", "2026-12-11"}
                           << QStringLiteral("«%1» no es una fecha").arg(QLatin1String(bad)) << 0ll
                           << 0ll << normal;
    // 01:00:30 at -03:30 is 04:30:30 UTC; a date followed by Z is midnight UTC.
    QTest::newRow("seconds, negative offset, a date in UTC")
        << QStringList{"--from", "2026-12-01T01:00:30-03:30", "--to", "2026-12-02Z"} << QString()
        << utc("2026-12-01T04:30:30Z") << utc("2026-12-02T00:00:00Z") << normal;
    // Without a zone the time is local, so the expected values come from local QDateTime and hold
    // in any time zone.
    QTest::newRow("local time") << QStringList{"--from", "2026-12-01T08:00", "--to", "2026-12-02"}
                                << QString()
                                << QDateTime(QDate(2026, 12, 1), QTime(8, 0)).toSecsSinceEpoch()
                                << QDateTime(QDate(2026, 12, 2), QTime(0, 0)).toSecsSinceEpoch()
                                << normal;
}

void tst_History::options() {
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // Parsed against the same fixed now as the rows use.
    const HistoryOptions o = parseHistoryOptions(args, utc("2026-12-13T12:00:00Z"));
    // An error row checks only that the message contains its text; range and size are then not
    // compared.
    if (!error.isEmpty()) {
        QVERIFY2(o.error.contains(error), qPrintable(o.error));
        return;
    }
    QCOMPARE(o.error, QString());
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QSize, size);
    QCOMPARE(o.range.from, from);
    QCOMPARE(o.range.to, to);
    QCOMPARE(o.size, size);
}

// QTEST_MAIN makes the application object before the tests run; the chart tests read
// QApplication::font from it.
QTEST_MAIN(tst_History)
#include "test_history.moc"
