// The control cycle with a real temperature source: the output follows the reading, falls to
// 0 when readings stop, and comes back by itself; a slow source never delays the cycle.
#include "common/statusline.h"
#include "sensor/modbussource.h"
#include "sensor/sensorreader.h"
#include "shell/frmprimero.h"
#include "station/controlcycle.h"
#include "station/wiring.h"
#include "support/controllersettings.h"
#include "support/modalbox.h"
#include "support/recordingport.h"
#include "support/sysfstree.h"
#include "trend/trend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <thread>

using namespace orvelo;

namespace {

// The window shows the reading's colour through the label palette's WindowText role, so this is
// what the checks compare.
QColor textColour(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

// Scans the recorded writes from the newest and returns the last value sent to port B, or -1 if
// port B was never written.
int lastPortB(const RecordingPort *port) {
    for (auto it = port->writes.crbegin(); it != port->writes.crend(); ++it)
        if (it->first == kPortB)
            return it->second;
    return -1;
}

// Test wiring with the sensor replaced by a file: source on path and the given stale limit in
// milliseconds.
ControlWiring fileWiring(const QString &path, qint64 staleMs) {
    ControlWiring wiring = testWiring();
    wiring.makeSensor = [path] { return makeSource(QStringLiteral("file:") + path, {}); };
    wiring.staleMs = staleMs;
    return wiring;
}

} // namespace

// A fresh recording port is installed before each test function, so port->writes holds only that
// function's writes.
class TestSensorCycle : public QObject {
    Q_OBJECT

    RecordingPort *port = nullptr;
    // The directory lives as long as the test object, so files that a data function makes in it
    // still exist when its test function runs.
    QTemporaryDir dir;

private slots:
    void initTestCase() { configureControllerForTests(); }
    void init() { port = installRecordingPort(); }
    // Resets the simulated draw source and closes every message box a test left open, so later
    // tests count only their own boxes.
    void cleanup() {
        setDrawSource({});
        for (QMessageBox *box : openBoxes())
            box->close();
    }

    // control/mode=pid: a status line under the others says the target (the middle of the
    // load's band, -70 to 50) and the window's share; a control setting that is not allowed is
    // said there instead, port B at 0; the band law has no such line.
    void controlStatusLine_data() {
        // The pid row uses kp 20. A reading of -12 against the target -10 is an error of 2, and 20
        // × 2 gives 40 %, which heats, so port B gets 2 on the first good cycle.
        QTest::addColumn<bool>("pid");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("line"); // empty: none
        QTest::addColumn<int>("portB");
        QTest::newRow("pid") << true << ""
                             << "Control: PID, objetivo -10.0 °C, salida 40 %" << 2;
        // A control setting that is not allowed reaches the window as lawProblem; port B stays 0
        // and the line repeats the problem.
        QTest::newRow("bad setting")
            << false << "control/mode = «pi»: no es band ni pid"
            << "Control: control/mode = «pi»: no es band ni pid: el puerto B queda en 0 hasta que "
               "se corrija"
            << 0;
        QTest::newRow("band") << false << ""
                              << "" << 0;
    }
    // Each row feeds a file reading of -12 °C and waits for the first cycle that has a reading,
    // then compares its output and the lblControl line.
    void controlStatusLine() {
        QFETCH(bool, pid);
        QFETCH(QString, problem);
        QFETCH(QString, line);
        SysfsTree tree;
        const QString file = tree.path(QStringLiteral("temp.txt"));
        tree.write(QStringLiteral("temp.txt"), "-12\n"); // 2 °C under the target: 40 %
        ControlWiring wiring = fileWiring(file, 60000);
        if (pid)
            wiring.pid = PidTerms{20, 0, 0, 5};
        wiring.lawProblem = problem;
        frmPrimero window(wiring);
        window.show();
        QSignalSpy cycles(&window, &frmPrimero::cycleDone);
        // The first cycle with a reading starts a window.
        const auto firstGood = [&]() -> std::optional<CycleRecord> {
            for (const QList<QVariant> &c : cycles)
                if (const CycleRecord r = c.first().value<CycleRecord>(); r.good())
                    return r;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstGood(), 10000);
        // QTEST compares against the portB column of the current row.
        QTEST(firstGood()->output, "portB");
        auto *shown = window.findChild<StatusLine *>(QStringLiteral("lblControl"));
        // A window without lblControl counts as an empty line, which is what the band row expects.
        QCOMPARE(shown ? shown->status() : QString(), line);
    }

    void fileSourceDrivesAndFallsSafe() {
        SysfsTree tree;
        const QString file = tree.path(QStringLiteral("temp.txt"));
        tree.write(QStringLiteral("temp.txt"), "60.4\n"); // above the load's maximum, 50
        const qint64 staleMs = 2000;
        frmPrimero window(fileWiring(file, staleMs));
        window.show();
        QSignalSpy cycles(&window, &frmPrimero::cycleDone);

        // The load's sample comes before the first read has ended: no number, nothing driven.
        QCOMPARE(port->writes, (PortWrites{{kPortControl, kControlWord}, {kPortB, 0}}));
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        ----"));
        QCOMPARE(textColour(window.lblTemp), kNoReadingColour);

        // 60.4 °C is above the maximum of 50, so port B goes to 1 and the label shows the whole
        // degrees, 60, in red.
        QTRY_COMPARE_WITH_TIMEOUT(lastPortB(port), 1, 4000);
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        60"));
        QTRY_COMPARE(textColour(window.lblTemp), QColor(255, 0, 0));
        QCOMPARE(window.lblSensor->status(), QStringLiteral("Sensor file:%1: 60.4 °C").arg(file));
        QTRY_VERIFY(!cycles.isEmpty() && cycles.last().first().value<CycleRecord>().good());
        const CycleRecord good = cycles.last().first().value<CycleRecord>();
        QCOMPARE(*good.reading, 60.4);
        QCOMPARE(*good.sample, qint16(60));
        QCOMPARE(good.output, 1);

        // The file goes: within the limit and one cycle, port B gets 0 and keeps it.
        tree.remove(QStringLiteral("temp.txt"));
        // The wait allows the stale limit plus one cycle of one second, with 2 s of slack; the
        // real delay is logged.
        QElapsedTimer gone;
        gone.start();
        QTRY_COMPARE_WITH_TIMEOUT(lastPortB(port), 0, int(staleMs) + 1000 + 2000);
        qInfo("port B 0 after %lld ms (limit %lld ms)", gone.elapsed(), staleMs + 1000);
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        ----"));
        QCOMPARE(textColour(window.lblTemp), kNoReadingColour);
        QTRY_COMPARE(countBoxesWithText(QStringLiteral("sensor file:") + file), 1);
        QVERIFY(openBox(QStringLiteral("sensorFailureBox"))->text().contains("No such file"));
        QVERIFY(window.lblSensor->status().startsWith(QStringLiteral("Falla del sensor file:")));
        // The hot counter, the chart count and the number of writes are kept at the moment of the
        // fault. Later cycles must change neither counter and may only write 0 to port B.
        const QString hot = window.lblHot->caption();
        const qint32 charted = window.trend->TrendCount;
        const qsizetype writesAtFault = port->writes.size();
        cycles.clear();
        QTRY_VERIFY_WITH_TIMEOUT(cycles.size() >= 3, 5000);
        for (qsizetype i = writesAtFault; i < port->writes.size(); ++i)
            QCOMPARE(port->writes.at(i), (QPair<int, int>{kPortB, 0}));
        for (const QList<QVariant> &c : cycles) {
            const CycleRecord r = c.first().value<CycleRecord>();
            QVERIFY(!r.reading && !r.sample);
            QCOMPARE(r.output, 0);
        }
        QCOMPARE(window.lblHot->caption(), hot);     // counters stop
        QCOMPARE(window.trend->TrendCount, charted); // nothing charted (nor sent)
        QCOMPARE(countBoxesWithText(QStringLiteral("sensor file:") + file), 1); // once per run

        // It comes back: control resumes by itself, in the colour of the reading.
        tree.write(QStringLiteral("temp.txt"), "61");
        QTRY_COMPARE_WITH_TIMEOUT(lastPortB(port), 1, 4000);
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        61"));
        QCOMPARE(textColour(window.lblTemp), QColor(255, 0, 0));
        QTRY_VERIFY(window.trend->TrendCount != charted);
        QCOMPARE(window.lblSensor->status(), QStringLiteral("Sensor file:%1: 61.0 °C").arg(file));
        QCOMPARE(countBoxesWithText(QStringLiteral("sensor file:") + file), 1);
    }

    // The program that writes the file stops: the file keeps its last number, which is no
    // reading once it is older than sensor/stale_s; port B goes to 0 and the line says why.
    void fileWhoseWriterStopsFallsSafe() {
        SysfsTree tree;
        const QString file = tree.path(QStringLiteral("temp.txt"));
        // The wiring is built from the settings, a file source with a 1.5 s stale limit. The keys
        // are then removed so that later tests do not see them, while the wiring keeps the values.
        settings::write(settings::sensor::kSource, QStringLiteral("file:") + file);
        settings::write(settings::sensor::kStaleSeconds, QStringLiteral("1.5"));
        const ControlWiring wiring = controlWiring();
        settings::remove(settings::sensor::kSource);
        settings::remove(settings::sensor::kStaleSeconds);
        // The program that writes the file, while it runs: whole files, put in place by a
        // rename, so that no read sees one half written.
        auto writeFile = [&] {
            // Each write goes to temp.new and is then renamed over temp.txt, so a read sees either
            // the old whole file or the new one.
            tree.write(QStringLiteral("temp.new"), "60.4\n");
            QCOMPARE(
                std::rename(qPrintable(tree.path(QStringLiteral("temp.new"))), qPrintable(file)),
                0);
        };
        // Rewriting every 200 ms keeps the file newer than 1.5 s. Once the timer stops, the file
        // keeps 60.4 but ages past the limit, and the reading is refused as stale.
        QTimer writer;
        connect(&writer, &QTimer::timeout, this, writeFile);
        writer.start(200);
        // The file is written once before the window exists, so the first read already finds it.
        writeFile();
        frmPrimero window(wiring);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(lastPortB(port), 1, 4000);

        writer.stop();
        QTRY_COMPARE_WITH_TIMEOUT(lastPortB(port), 0, 6000);
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        ----"));
        QVERIFY2(window.lblSensor->status().startsWith(
                     QStringLiteral("Falla del sensor file:%1: el archivo no se modifica desde "
                                    "hace ")
                         .arg(file)),
                 qPrintable(window.lblSensor->status()));
        QTRY_COMPARE(countBoxesWithText(QStringLiteral("sensor file:") + file), 1);
    }

    // A read that takes 2 s: the cycles keep their second, and the readings still arrive.
    void slowSourceDoesNotDelayTheCycle() {
        ControlWiring wiring = testWiring();
        // Each read sleeps 2 s on the source's own thread and then returns 20 °C.
        wiring.makeSensor = [] {
            return std::make_unique<ThreadedSource>(QStringLiteral("lento"), [] {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                return ReadResult::ok(20.0);
            });
        };
        frmPrimero window(wiring);
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        connect(&window, &frmPrimero::cycleDone, this, [&] { at << clock.elapsed(); });
        // Seven cycles must come within 12 s, and every gap must stay under 1.5 s although each
        // read takes 2 s. At 20 °C, inside the band, port B ends at 0.
        QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 7, 12000);
        for (int i = 1; i < at.size(); ++i)
            QVERIFY2(at[i] - at[i - 1] < 1500, qPrintable(QString::number(at[i] - at[i - 1])));
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        20"));
        QCOMPARE(lastPortB(port), 0);
    }

    // Hysteresis and the heartbeat through the window's own writes.
    void hysteresisAndHeartbeatReachTheCard() {
        // The draw source returns these values divided by 100, one per cycle. The window's
        // constructor takes the first in its first cycle, so the loop runs one time fewer than
        // there are samples.
        const QList<int> samples{40, 53, 51, 50, 49, 53};
        setDrawSource([samples, i = 0]() mutable { return samples.at(i++) / 100.0; });
        ControlWiring wiring = testWiring();
        wiring.hysteresis = 3;
        wiring.heartbeat = true;
        frmPrimero window(wiring); // max 50: the output's edge is 52, released at 49
        for (int i = 1; i < samples.size(); ++i)
            window.Timer1_Timer();
        // The high bit alternates from one write to the next, starting set, and the low bit
        // carries the output. 40 gives 0 and 53 gives 1; 51 and 50 keep 1 within the hysteresis;
        // 49 releases it to 0, and 53 sets it again.
        QCOMPARE(port->writes, (PortWrites{{kPortControl, kControlWord},
                                           {kPortB, 0x80},
                                           {kPortB, 0x01},
                                           {kPortB, 0x81},
                                           {kPortB, 0x01},
                                           {kPortB, 0x80},
                                           {kPortB, 0x01}}));
    }

    // A Modbus plugin that cannot be loaded is a sensor fault like any other: the line and one
    // notice name the plugin and the reason, port B stays 0, the cycles go on. One that was
    // found but cannot serve is not opened again: its answer holds even once the file is gone.
    void modbusPluginThatCannotLoad_data() {
        // Three plugins fail to load. One path is missing, one file is 200 bytes of text, and one
        // is a copy of a module built as another version. For the two files that exist, the file
        // is deleted after the first failure and the same answer must persist, so the source does
        // not try them again.
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("remembered");
        const QString notElf = dir.filePath(QStringLiteral("orvelo-modbus.so"));
        QFile text(notElf);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(200, 'x'));
        text.close();
        const QString other = dir.filePath(QStringLiteral("other/orvelo-modbus.so"));
        QVERIFY(QDir().mkpath(QFileInfo(other).path()));
        // QFile::copy does not overwrite an existing file, so a copy left from an earlier run is
        // removed first.
        QFile::remove(other);
        QVERIFY(QFile::copy(OTHER_VERSION_MODULE, other));
        QTest::newRow("missing") << "/nonexistent/orvelo-modbus.so"
                                 << "no existe" << false;
        QTest::newRow("not a plugin") << notElf << "no es un complemento de Qt válido" << true;
        QTest::newRow("another version") << other << "es de otra versión del programa" << true;
    }
    void modbusPluginThatCannotLoad() {
        QFETCH(QString, plugin);
        QFETCH(QString, reason);
        QFETCH(bool, remembered);
        const QString value = QStringLiteral("modbus-tcp://127.0.0.1:1502");
        ControlWiring wiring = testWiring();
        // plugin is captured by reference; the source is made while this function still runs.
        wiring.makeSensor = [&] {
            return std::make_unique<ModbusSource>(*parseSourceSpec(value).spec, ModbusOptions{},
                                                  plugin);
        };
        frmPrimero window(wiring);
        window.show();
        QSignalSpy cycles(&window, &frmPrimero::cycleDone);
        // The reason appears as said in the single notice and, inside the status line, with the
        // source's value and the note that the output is 0.
        const QString said =
            QStringLiteral("no se puede cargar el módulo Modbus %1: %2").arg(plugin, reason);
        const QString status =
            QStringLiteral("Falla del sensor %1: %2. Salida en 0.").arg(value, said);
        QTRY_COMPARE(countBoxesWithText(said), 1);
        QCOMPARE(window.lblSensor->status(), status);
        if (remembered)
            QVERIFY(QFile::remove(plugin));
        // Three or more cycles must pass with no reading, no sample and output 0, and with the
        // line, port B, the label and the box count unchanged.
        QTRY_VERIFY_WITH_TIMEOUT(cycles.size() >= 3, 6000);
        for (const QList<QVariant> &c : cycles) {
            const CycleRecord r = c.first().value<CycleRecord>();
            QVERIFY(!r.reading && !r.sample);
            QCOMPARE(r.output, 0);
        }
        QCOMPARE(window.lblSensor->status(), status);
        QCOMPARE(lastPortB(port), 0);
        QCOMPARE(window.lblTemp->text(), QStringLiteral("        ----"));
        QCOMPARE(countBoxesWithText(said), 1);
        // Its metadata was read from the file; it was never mapped.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains(plugin.toUtf8()));
    }

    // What the shell hands the window from the settings.
    void settingsChooseTheSource_data() {
        // Each row stores its key=value pairs and builds a reader from the shell's wiring. It
        // takes one sample, removes the keys, and checks how the sensor line starts.
        QTest::addColumn<QStringList>("stored"); // key=value
        QTest::addColumn<QString>("status");     // the sensor line after one sample
        QTest::newRow("unset: the simulated draw") << QStringList() << "Sensor simulado: ";
        QTest::newRow("a value that names no source")
            << QStringList{"sensor/source=thermometer"}
            << "Falla del sensor thermometer: sensor/source: fuente de temperatura desconocida";
        QTest::newRow("a Modbus key misspelt")
            << QStringList{"sensor/source=modbus-tcp://127.0.0.1:1502", "sensor/modbus/regsiter=3"}
            << "Falla del sensor modbus-tcp://127.0.0.1:1502: sensor/modbus/regsiter: clave "
               "desconocida";
        QTest::newRow("a Modbus type unknown")
            << QStringList{"sensor/source=modbus-rtu:/dev/ttyUSB0", "sensor/modbus/type=float"}
            << "Falla del sensor modbus-rtu:/dev/ttyUSB0: sensor/modbus/type: valor no válido "
               "«float»";
        QTest::newRow("card converter scale not a number")
            << QStringList{"sensor/source=card:adc", "sensor/adc_max=cien"}
            << "Falla del sensor card:adc: sensor/adc_max: no es un número";
        QTest::newRow("card converter")
            << QStringList{"sensor/source=card:adc", "sensor/adc_min=-50", "sensor/adc_max=50"}
            << "Sensor card:adc: 0.2 °C";
        // sensor/stale_s must be a number of seconds from 1 to 3600. 1e300, 3601, 0.5, -1 and text
        // all give the same fault, and 3600 is still accepted.
        const QString staleFault = QStringLiteral(
            "Falla del sensor simulado: sensor/stale_s: no es un número de segundos de 1 a 3600");
        QTest::newRow("stale limit not a number")
            << QStringList{"sensor/stale_s=pronto"} << staleFault;
        QTest::newRow("stale limit too long: an old reading for ever")
            << QStringList{"sensor/stale_s=1e300"} << staleFault;
        QTest::newRow("stale limit above an hour")
            << QStringList{"sensor/stale_s=3601"} << staleFault;
        QTest::newRow("stale limit below a second")
            << QStringList{"sensor/stale_s=0.5"} << staleFault;
        QTest::newRow("stale limit negative") << QStringList{"sensor/stale_s=-1"} << staleFault;
        QTest::newRow("stale limit an hour")
            << QStringList{"sensor/stale_s=3600"} << "Sensor simulado: ";
        QTest::newRow("sysfs root")
            << QStringList{"sensor/source=hwmon:cpu/temp1", "sensor/sysfs_root=/nonexistent/x"}
            << "Sensor hwmon:cpu/temp1: esperando la primera lectura";
    }
    void settingsChooseTheSource() {
        QFETCH(QStringList, stored);
        QFETCH(QString, status);
        for (const QString &kv : stored)
            settings::write(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        // Port A is given 128 for the rows that read the card's converter.
        port->inputs.insert(kPortA, 128);
        SensorReader reader(controlWiring().makeSensor(), 5000);
        reader.sample();
        // The keys are removed before the check, so a failing row leaves no settings behind for
        // the next.
        for (const QString &kv : stored)
            settings::remove(kv.section(u'=', 0, 0));
        QVERIFY2(reader.statusText().startsWith(status), qPrintable(reader.statusText()));
    }

    // Defaults are a 5000 ms stale limit, hysteresis 0 and no heartbeat. Valid settings are read,
    // 2.5 s giving 2500 ms, and values that are refused fall back to the defaults rather than stop
    // the wiring.
    void settingsTimingsAndOutputs() {
        ControlWiring wiring = controlWiring();
        QCOMPARE(wiring.staleMs, 5000);
        QCOMPARE(wiring.hysteresis, 0.0);
        QCOMPARE(wiring.heartbeat, false);
        settings::write(settings::sensor::kStaleSeconds, "2.5");
        settings::write(settings::control::kHysteresis, "1.5");
        settings::write(settings::io::kHeartbeat, true);
        wiring = controlWiring();
        QCOMPARE(wiring.staleMs, 2500);
        QCOMPARE(wiring.hysteresis, 1.5);
        QCOMPARE(wiring.heartbeat, true);
        settings::write(settings::sensor::kStaleSeconds, "-1");
        settings::write(settings::control::kHysteresis, "mucha");
        wiring = controlWiring();
        QCOMPARE(wiring.staleMs, 5000);
        QCOMPARE(wiring.hysteresis, 0.0);
        // The keys are removed so later tests read the defaults again.
        for (auto key : {settings::sensor::kStaleSeconds, settings::control::kHysteresis,
                         settings::io::kHeartbeat})
            settings::remove(key);
    }
};

// QTEST_MAIN, since the tests build and show windows and message boxes.
QTEST_MAIN(TestSensorCycle)
#include "test_sensorcycle.moc"
