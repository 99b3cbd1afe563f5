#include "common/settings.h"
#include "common/statusline.h"
#include "datalog/logline.h"
#include "monitor/frmtemperatura.h"
#include "support/asnobody.h"
#include "support/ptypair.h"
#include "trend/seriallink.h"
#include "trend/trend.h"
#include "trend/trendchart.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace orvelo;

namespace {

const QString kNine(9, QLatin1Char(' '));

// A monitor window listening on a fresh pty, with its chart timer stopped so the test
// drives the ticks.
struct Monitor {
    Pty pty;
    std::unique_ptr<frmTemperatura> window;
    std::unique_ptr<QSignalSpy> comm;

    Monitor() {
        window = std::make_unique<frmTemperatura>(pty.path());
        window->DynaPlot1->setTimerEnabled(false);
        comm = std::make_unique<QSignalSpy>(window->MSComm1, &SerialLink::OnComm);
    }
    // Sends bytes and waits for the receive event they raise.
    bool send(QByteArrayView bytes) {
        const qsizetype before = comm->count();
        pty.write(bytes);
        return QTest::qWaitFor([&] { return comm->count() > before; }, 5000);
    }
    QString caption() const { return window->lblRecibe->text(); }
    QList<QPointF> plotted() const { return window->trend->TrendCurve->points(); }
};

} // namespace

class TestMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void receive_data();
    void receive();
    void splitWithinQuietTimeIsOneMessage();
    void splitBeyondQuietTimeIsTwo();
    void emptyEventKeepsValue();
    void floodKeepsWindowAndMemory();
    void steadyStreamIsNotHeldBack();
    void plotsZeroUntilFirstValueThenLastValue();
    void portMissingShowsInStatusOnly();
    void portOpenOnceTheWindowIsBuilt();
    void longStatusIsCutInTheMiddleNotTheWindow();
    void terminationSignalClosesPortAndEnds_data();
    void terminationSignalClosesPortAndEnds();
    void readOutAndReachedByKeyboard();
    void since_data();
    void since();
    void logKeepsWhatArrives_data();
    void logKeepsWhatArrives();
};

void TestMonitor::initTestCase() {
    settings::useProgram(settings::kMonitor);
}

void TestMonitor::receive_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("value"); // the last value was 7 before
    QTest::newRow("plain") << QByteArray("57") << kNine + "57" << 57;
    QTest::newRow("blanks around") << QByteArray(" 57 ") << kNine + " 57 " << 57;
    QTest::newRow("negative") << QByteArray("-5") << kNine + "-5" << -5;
    QTest::newRow("two messages read at once") << QByteArray("5"
                                                             "63")
                                               << kNine + "563" << 563;
    QTest::newRow("lowest") << QByteArray("-32768") << kNine + "-32768" << -32768;
    QTest::newRow("out of range") << QByteArray("40000") << kNine + "40000" << 7;
    QTest::newRow("not a number") << QByteArray("abc") << kNine + "abc" << 7;
    QTest::newRow("fraction") << QByteArray("12.5") << kNine + "12.5" << 7;
    QTest::newRow("NUL inside") << QByteArray("5\0"
                                              "7",
                                              3)
                                << kNine + QString(QChar(u'5')) + QChar(0) + QChar(u'7') << 7;
    QTest::newRow("byte 0xFF") << QByteArray("\xff") << kNine + QChar(0xFF) << 7;
    QTest::newRow("markup is text") << QByteArray("<b>9</b>") << kNine + "<b>9</b>" << 7;
}

void TestMonitor::receive() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, caption);
    QFETCH(int, value);
    Monitor m;
    QVERIFY(m.send("7"));
    QCOMPARE(m.window->ReceivedTemp, qint16(7));

    QVERIFY(m.send(bytes));
    QCOMPARE(m.caption(), caption);
    QCOMPARE(m.window->ReceivedTemp, qint16(value));
    QCOMPARE(m.window->lblRecibe->textFormat(), Qt::PlainText);
}

void TestMonitor::splitWithinQuietTimeIsOneMessage() {
    Monitor m;
    m.window->MSComm1->setQuietTime(1000); // room for a slow machine between the parts
    m.pty.write("1");
    QTRY_COMPARE_WITH_TIMEOUT(m.window->MSComm1->pendingBytes(), 1, 5000);
    QVERIFY(m.send("00"));
    QCOMPARE(m.comm->count(), 1);
    QCOMPARE(m.caption(), kNine + "100");
    QCOMPARE(m.window->ReceivedTemp, qint16(100));
}

void TestMonitor::splitBeyondQuietTimeIsTwo() {
    Monitor m;
    QVERIFY(m.send("1"));
    QCOMPARE(m.window->ReceivedTemp, qint16(1));
    QVERIFY(m.send("00"));
    QCOMPARE(m.caption(), kNine + "00"); // the last part only
    QCOMPARE(m.window->ReceivedTemp, qint16(0));
}

void TestMonitor::emptyEventKeepsValue() {
    Monitor m;
    QVERIFY(m.send("57"));
    m.window->MSComm1_OnComm();
    QCOMPARE(m.caption(), kNine);
    QCOMPARE(m.window->ReceivedTemp, qint16(57));
}

void TestMonitor::floodKeepsWindowAndMemory() {
    Monitor m;
    m.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m.window.get()));
    QVERIFY(m.send("57"));
    const QSize window = m.window->size();
    const QSize label = m.window->lblRecibe->size();

    QByteArray noise;
    for (int i = 0; i < 256 * 1024; ++i)
        noise.append(static_cast<char>((i * 131 + i / 7) & 0xFF));
    m.pty.write(noise);
    QTRY_VERIFY_WITH_TIMEOUT(m.window->MSComm1->pendingBytes() == 0 && m.comm->count() >= 2, 10000);
    QVERIFY(m.caption().size() <= 9 + 1024);
    QVERIFY(m.caption().endsWith(QString::fromLatin1(noise.right(16))));
    QCOMPARE(m.window->size(), window);
    QCOMPARE(m.window->lblRecibe->size(), label);

    // The line still works after the noise.
    QVERIFY(m.send("63"));
    QCOMPARE(m.window->ReceivedTemp, qint16(63));
}

// Noise or a faster sender that never leaves the line quiet for the quiet time still gets
// its messages through: the window does not freeze on its last value.
void TestMonitor::steadyStreamIsNotHeldBack() {
    Monitor m;
    QElapsedTimer streaming;
    streaming.start();
    while (m.comm->isEmpty() && streaming.elapsed() < 3000) {
        m.pty.write("5");
        QTest::qWait(20);
    }
    QVERIFY2(!m.comm->isEmpty(), "no message while the line never went quiet");
    QVERIFY(m.caption().startsWith(kNine + "55"));
}

void TestMonitor::plotsZeroUntilFirstValueThenLastValue() {
    Monitor m;
    for (int i = 0; i < 22; ++i)
        m.window->DynaPlot1_Tick();
    QCOMPARE(m.window->trend->TrendCount, 1); // wrapped after 21 zeros
    QCOMPARE(m.plotted(), QList<QPointF>{QPointF(0, 0)});
    QCOMPARE(m.window->lblRecibe->text(), QString());

    // Two values between ticks: only the last one is charted.
    QVERIFY(m.send("57"));
    QVERIFY(m.send("63"));
    m.window->DynaPlot1_Tick();
    m.window->DynaPlot1_Tick(); // nothing new arrived: the same value again
    QCOMPARE(m.plotted(), (QList<QPointF>{{0, 0}, {1, 63}, {2, 63}}));
    QVERIFY2(m.window->lblStatus->status().contains(QStringLiteral("último valor hace 0 s")),
             qPrintable(m.window->lblStatus->status()));
}

void TestMonitor::portMissingShowsInStatusOnly() {
    frmTemperatura window(QStringLiteral("/nonexistent/ttyORV"));
    window.show();
    QVERIFY(!window.MSComm1->portOpen());
    const QString status = window.lblStatus->status();
    QVERIFY2(status.contains(QStringLiteral("/nonexistent/ttyORV")) &&
                 status.contains(QStringLiteral("no se puede abrir")) &&
                 status.contains(QStringLiteral("ningún valor recibido")),
             qPrintable(status));
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox *>(w));
    // The window works on: its chart is set up and ticking.
    QVERIFY(window.DynaPlot1->timerEnabled());
    QCOMPARE(window.DynaPlot1->xMax(), 20.0);
}

// A monitor stopped by its session or service manager closes its port on the way out: it
// ends normally, lets go of the line and leaves no lock file to the next program.
// The port opens while the window is built: a built window, about to be shown, has it open and
// its status line says so.
void TestMonitor::portOpenOnceTheWindowIsBuilt() {
    Pty pty;
    frmTemperatura window(pty.path());
    QVERIFY(window.MSComm1->portOpen());
    QVERIFY(pty.deviceInUse());
    QVERIFY(!lockFileOf(pty.path()).isEmpty());
    const QString status = window.lblStatus->status();
    QVERIFY2(status.contains(pty.path() + QStringLiteral("): abierto, 9600,n,8,1")) &&
                 status.contains(QStringLiteral("ningún valor recibido")),
             qPrintable(status));
}

void TestMonitor::terminationSignalClosesPortAndEnds_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Run by an ordinary user, whom a port left in exclusive mode stops: the next run opens it.
void TestMonitor::terminationSignalClosesPortAndEnds() {
    QFETCH(int, signal);
    Pty pty;
    NobodyHome home;
    QVERIFY(QDir().mkpath(home.path(QStringLiteral("config/Orvelo"))));
    QFile ini(home.path(QStringLiteral("config/Orvelo/miravel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\ndevice=" + QFile::encodeName(pty.path()) + '\n');
    ini.close();
    QVERIFY(home.handOver());
    if (::geteuid() == 0)
        QVERIFY(giveToNobody(pty.path()));

    for (int run = 1; run <= 2; ++run) {
        QProcess miravel;
        miravel.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
        startAsOrdinaryUser(miravel, QStringLiteral(MIRAVEL));
        QVERIFY(miravel.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(pty.deviceInUse(), 10000);
        const QString lock = lockFileOf(pty.path());
        if (QFileInfo(QStringLiteral("/var/lock")).isWritable())
            QVERIFY(!lock.isEmpty());

        ::kill(static_cast<pid_t>(miravel.processId()), signal);
        QVERIFY(miravel.waitForFinished(10000));
        QCOMPARE(miravel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(miravel.exitCode(), 0);
        QVERIFY(!pty.deviceInUse());
        QVERIFY2(lock.isEmpty() || !QFile::exists(lock), qPrintable(lock));
    }
}

// An adapter's stable name can be longer than the window is wide: the status line shows
// both ends of its text (which port; what happens next), the tooltip the whole of it, and
// the window can still be made narrow.
void TestMonitor::longStatusIsCutInTheMiddleNotTheWindow() {
    const QString device =
        QStringLiteral("/nonexistent/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    frmTemperatura window(device);
    window.resize(480, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StatusLine *line = window.lblStatus;
    QVERIFY(line->status().contains(device));
    QVERIFY(line->text() != line->status());
    QVERIFY2(line->text().startsWith(QStringLiteral("Puerto serie 1 (")) &&
                 line->text().endsWith(QStringLiteral("ningún valor recibido")),
             qPrintable(line->text()));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    QCOMPARE(line->toolTip(), line->status());
    QVERIFY(window.minimumSizeHint().width() < 480);

    window.resize(1600, 400);
    QTRY_COMPARE(line->text(), line->status());
    QVERIFY(line->toolTip().isEmpty());
}

void TestMonitor::logKeepsWhatArrives_data() {
    QTest::addColumn<QByteArray>("settings"); // the [log] group of miravel.ini
    QTest::addColumn<QString>("folder");      // where the log goes, in the home; empty: nowhere
    QTest::newRow("off by default") << QByteArray() << QString();
    QTest::newRow("on, in the data folder")
        << QByteArray("[log]\nenabled=true\n") << QStringLiteral("data/Orvelo/miravel");
    QTest::newRow("on, in a folder of its own")
        << QByteArray("[log]\nenabled=true\nfolder=@HOME@/registro\nkeep_days=5\n")
        << QStringLiteral("registro");
}

// The real miravel, run by an ordinary user, on a serial line: each value that arrives is a
// line of the day's log, with the band and output it never receives left empty.
void TestMonitor::logKeepsWhatArrives() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, folder);
    Pty pty;
    NobodyHome home;
    QVERIFY(QDir().mkpath(home.path(QStringLiteral("config/Orvelo"))));
    if (!folder.isEmpty() && !folder.startsWith(QStringLiteral("data/")))
        QVERIFY(QDir().mkpath(home.path(folder))); // a folder of the user's is not made
    QFile ini(home.path(QStringLiteral("config/Orvelo/miravel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[serial]\ndevice=" + QFile::encodeName(pty.path()) + '\n' +
              settings.replace("@HOME@", QFile::encodeName(home.path())));
    ini.close();
    QVERIFY(home.handOver());
    if (::geteuid() == 0)
        QVERIFY(giveToNobody(pty.path()));

    QProcess miravel;
    miravel.setProcessEnvironment(home.environment(QProcessEnvironment::systemEnvironment()));
    startAsOrdinaryUser(miravel, QStringLiteral(MIRAVEL));
    QVERIFY(miravel.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(pty.deviceInUse(), 10000);
    const QString day = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QString path = home.path(folder + QStringLiteral("/talvor-") + day + ".csv");
    const QRegularExpression line(
        QStringLiteral("^%1T\\d\\d:\\d\\d:\\d\\dZ,(-?\\d+),good,,,$").arg(day));
    QStringList values;
    const auto logged = [&] {
        QFile file(path);
        QStringList found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.value(0) + '\n' != logHeader())
            return QStringList{QStringLiteral("header: ") + QString::fromLatin1(lines.value(0))};
        for (const QByteArray &l : lines.mid(1, lines.size() - 2)) {
            const auto match = line.match(QString::fromLatin1(l));
            found += match.hasMatch() ? match.captured(1) : QString::fromLatin1(l);
        }
        return found;
    };
    for (const char *value : {"21", "-3", "22"}) {
        pty.write(value);
        values += QString::fromLatin1(value);
        if (folder.isEmpty())
            QTest::qWait(1500);
        else
            QTRY_COMPARE_WITH_TIMEOUT(logged(), values, 10000);
    }
    ::kill(static_cast<pid_t>(miravel.processId()), SIGTERM);
    QVERIFY(miravel.waitForFinished(10000));
    QCOMPARE(miravel.exitCode(), 0);
    QStringList files;
    QDirIterator it(home.path(), {QStringLiteral("*.csv")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files += QDir(home.path()).relativeFilePath(it.next());
    QCOMPARE(files, folder.isEmpty() ? QStringList()
                                     : QStringList{QDir(home.path()).relativeFilePath(path)});
    if (folder.isEmpty())
        QVERIFY(!QFileInfo::exists(home.path(QStringLiteral("data/Orvelo/miravel"))));
}

// What a screen reader reads: the value with its unit, the chart's last value, the status line
// whole where the screen cuts it. The chart is where the keyboard stops, and it is framed only
// once the keyboard is used, not for the focus the window hands it on opening.
void TestMonitor::readOutAndReachedByKeyboard() {
    Monitor m;
    const auto said = [](QWidget *w, QAccessible::Text what) {
        return QAccessible::queryAccessibleInterface(w)->text(what);
    };
    TrendChart *chart = m.window->DynaPlot1;
    QCOMPARE(said(m.window->lblRecibe, QAccessible::Name), QStringLiteral("Ningún valor recibido"));
    QCOMPARE(said(chart, QAccessible::Name),
             QStringLiteral("Tendencia de la temperatura recibida (°C)"));
    QCOMPARE(said(chart, QAccessible::Description),
             QStringLiteral("Ningún valor graficado todavía"));
    QVERIFY(m.send("-7"));
    m.window->DynaPlot1_Tick();
    QCOMPARE(said(m.window->lblRecibe, QAccessible::Name),
             QStringLiteral("Temperatura recibida: -7 °C"));
    QCOMPARE(said(chart, QAccessible::Description), QStringLiteral("Último valor graficado: -7"));

    // As narrow as the window goes.
    m.window->resize(100, 560);
    m.window->show();
    QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
    StatusLine *line = m.window->lblStatus;
    QTRY_VERIFY2(line->text() != line->status(), qPrintable(line->text()));
    QCOMPARE(said(line, QAccessible::Name), line->status());

    QTRY_COMPARE(QApplication::focusWidget(), chart);
    const auto edge = [chart] {
        return chart->grab().toImage().pixelColor(1, chart->height() / 2);
    };
    QCOMPARE(edge(), QColor(Qt::white));
    QTest::keyClick(chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chart);
    QCOMPARE(edge(), chart->palette().color(QPalette::Highlight));
}

void TestMonitor::since_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("now") << qint64(0) << "hace 0 s";
    QTest::newRow("under a minute") << qint64(59) << "hace 59 s";
    QTest::newRow("a minute") << qint64(60) << "hace 1 min 0 s";
    QTest::newRow("under an hour") << qint64(3599) << "hace 59 min 59 s";
    QTest::newRow("hours") << qint64(7500) << "hace 2 h 5 min";
}

void TestMonitor::since() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(sinceText(seconds), text);
}

QTEST_MAIN(TestMonitor)
#include "test_monitor.moc"
