// The operator's whole path on the real talvor binary with the keyboard alone, on an X server
// of the test's own: log in, move both set points with the arrows (the card's port B follows
// at the next cycles), fill the shift log and write its report, open and close the
// information screen, and leave through the menu's access keys.
#include "common/settings.h"
#include "support/controllersettings.h"
#include "support/ptypair.h"
#include "support/xserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

namespace {

constexpr int kPortB = 0x105;   // at the card's default base, 0x104
constexpr int kControl = 0x107; // the control word's register
constexpr int kWait = 30000;    // a busy machine may be slow to start and to cycle

// The card file's byte at an I/O address, -1 while the file is shorter.
int cardByte(const QString &path, int address) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= address || !f.seek(address))
        return -1;
    char c = 0;
    return f.getChar(&c) ? quint8(c) : -1;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTalvorKeyboard : public QObject {
    Q_OBJECT

    XServer x;
    QTemporaryDir dir;
    Pty serial; // a line that opens: a failing one would bring up its notice box

    void keys(const QStringList &names) const {
        x.xdotool(
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            names);
    }
    void press(const QString &name, int times) const {
        x.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"),
                   QStringLiteral("--repeat"), QString::number(times), name});
    }
    void focus(const QString &window) const {
        x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }
    int width(const QString &window) const {
        const QString shell =
            x.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        for (const QString &line : shell.split(u'\n'))
            if (line.startsWith(QStringLiteral("WIDTH=")))
                return line.mid(6).toInt();
        return -1;
    }

private slots:
    void initTestCase() {
        QVERIFY(x.start());
        settings::useProgram(settings::kController);
        settings::write(settings::serial::kDevice, serial.path());
        QVERIFY(useFixedReading(dir.filePath(QStringLiteral("temp.txt")), "40"));
        settings::write(settings::report::kPath, dir.filePath(QStringLiteral("Reporte.txt")));
    }
    void cleanupTestCase() { x.stop(); }

    void operatorPathByKeyboard() {
        const QString cardPath = dir.filePath(QStringLiteral("ioport"));
        QFile(cardPath).open(QIODevice::WriteOnly);
        settings::write(settings::io::kDevice, cardPath);
        const QString reportPath = dir.filePath(QStringLiteral("Reporte.txt"));
        const auto portB = [&] { return cardByte(cardPath, kPortB); };

        QProcess talvor;
        talvor.setProcessEnvironment(x.environment());
        talvor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        talvor.start(QStringLiteral(TALVOR), {});
        QVERIFY(x.logIn(QStringLiteral("Operador"), QStringLiteral("Brunelto")));

        // The control window and the main window share their title; the main window is the
        // narrower.
        const QString title = QStringLiteral("^Orvelo, Control de Temperatura$");
        QTRY_COMPARE_WITH_TIMEOUT(x.windows(title).size(), 2, kWait);
        QStringList both = x.windows(title);
        if (width(both.at(0)) < width(both.at(1)))
            std::swap(both[0], both[1]);
        const QString control = both.at(0);
        const QString main = both.at(1);
        QTRY_COMPARE_WITH_TIMEOUT(cardByte(cardPath, kControl), 0x90, kWait);
        // 40 °C between -70 and 50: within the band.
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 0, kWait);

        // The maximum has the focus when the window opens: ten steps down to 30 °C leave the
        // reading above it, then twenty up to 70 °C take it back into the band.
        focus(control);
        press(QStringLiteral("Left"), 10);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 1, kWait);
        press(QStringLiteral("Right"), 20);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 0, kWait);
        // Tab to the minimum, sixty steps up to 50 °C: now the reading is below the band.
        keys({QStringLiteral("Tab")});
        press(QStringLiteral("Right"), 60);
        QTRY_COMPARE_WITH_TIMEOUT(portB(), 2, kWait);

        // The shift log from the menu bar: "Bitacora" has no access key, so the arrow goes
        // there from "&Formularios".
        focus(main);
        keys({QStringLiteral("alt+f"), QStringLiteral("Right"), QStringLiteral("Return")});
        const QString log = x.waitForWindow(QStringLiteral("^Bitácora$"));
        QVERIFY(!log.isEmpty());
        focus(log);
        // The page tabs have the focus: the first shift, the first problem type, back to the
        // tabs, the "Reporte" page, the text, "Generar Archivo", then "Aceptar" hides it.
        keys({QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"),
              QStringLiteral("space"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
              QStringLiteral("Right"), QStringLiteral("Tab")});
        x.xdotool({QStringLiteral("type"), QStringLiteral("Turno sin novedad")});
        keys({QStringLiteral("Tab"), QStringLiteral("space")});
        QTRY_VERIFY_WITH_TIMEOUT(readAll(reportPath).contains("FIN"), kWait);
        const QByteArray report = readAll(reportPath);
        QVERIFY2(report.startsWith("Reporte.txt   Turno sin novedad\r\n"), report.constData());
        QVERIFY2(report.contains("\r\nPrimer Turno\tProblema con Ventilador\r\n"),
                 report.constData());
        keys({QStringLiteral("Tab"), QStringLiteral("space")});
        QVERIFY(x.waitForNoWindow(QStringLiteral("^Bitácora$")));

        // The information screen by "&Info", closed with Esc.
        focus(main);
        keys({QStringLiteral("alt+f"), QStringLiteral("i")});
        const QString info = x.waitForWindow(QStringLiteral("^Orvelo Info\\.\\.\\.$"));
        QVERIFY(!info.isEmpty());
        focus(info);
        keys({QStringLiteral("Escape")});
        QVERIFY(x.waitForNoWindow(QStringLiteral("^Orvelo Info\\.\\.\\.$")));
        QCOMPARE(talvor.state(), QProcess::Running);

        // "&Salir": the outputs off, then the end.
        focus(main);
        keys({QStringLiteral("alt+f"), QStringLiteral("s")});
        QVERIFY(talvor.waitForFinished(kWait));
        QCOMPARE(talvor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(talvor.exitCode(), 0);
        QCOMPARE(portB(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTalvorKeyboard)
#include "test_talvor_keyboard.moc"
