// The control loop against the simulated enclosure: the loop's own codes drive it (on a
// virtual clock, as a bench would run it), the settings make it or name what is wrong with
// them, and a loop made again finds it as the last one left it.
#include "common/settings.h"
#include "sensor/enclosure.h"
#include "sensor/sensorreader.h"
#include "sensor/sensorsource.h"
#include "station/controlloop.h"
#include "station/wiring.h"
#include "support/recordingport.h"

#include <QTest>

using namespace orvelo;

namespace {

// Set for one test, removed after it.
struct StoredSettings {
    explicit StoredSettings(const QStringList &keyValues) {
        for (const QString &kv : keyValues) {
            keys << kv.section(u'=', 0, 0);
            settings::write(keys.last(), kv.section(u'=', 1));
        }
    }
    ~StoredSettings() {
        for (const QString &key : keys)
            settings::remove(key);
    }
    QStringList keys;
};

} // namespace

class TestEnclosureLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        settings::useProgram(settings::kController);
        settings::write(settings::serial::kDevice, QStringLiteral("/nonexistent/orvelo-test-tty"));
    }

    // The real loop, one cycle per virtual second: each reading rises exactly when the code
    // written a dead time (1 s) before the second began was 2, and falls when it was 0. The
    // heartbeat bit on port B heats nothing.
    void loopCodesDriveTheEnclosure() {
        RecordingPort *port = installRecordingPort();
        double now = 0;
        EnclosureParams params;
        params.timeConstantS = 20;
        params.deadTimeS = 1;
        params.noiseC = 0;
        auto enclosure = std::make_shared<SimulatedEnclosure>(params, [&now] { return now; });
        ControlWiring wiring;
        wiring.serialDevice = QStringLiteral("/nonexistent/orvelo-test-tty");
        wiring.heartbeat = true;
        SourceOptions options;
        options.enclosure = enclosure;
        wiring.makeSensor = [options] { return makeSource(QStringLiteral("enclosure"), options); };
        wiring.outputWritten = [enclosure](int code) { enclosure->setCode(code); };
        ControlLoop loop(wiring, {40, 60}); // code 2 below 42
        loop.initCard();
        loop.ReadTemperature();
        QList<double> readings{*loop.reading()};
        QList<int> codes{loop.output()};
        for (int i = 0; i < 120; ++i) {
            now += 1;
            const CycleRecord r = loop.cycle();
            QVERIFY(r.good());
            readings << *r.reading;
            codes << r.output;
        }
        QCOMPARE(readings.first(), 20.0);
        QCOMPARE(codes.first(), 2);
        QCOMPARE(readings.at(1), 20.0); // the dead time
        for (qsizetype i = 2; i < readings.size(); ++i) {
            const double change = readings.at(i) - readings.at(i - 1);
            const QString at = QStringLiteral("second %1: %2 after %3, code %4 two seconds before")
                                   .arg(i)
                                   .arg(readings.at(i))
                                   .arg(readings.at(i - 1))
                                   .arg(codes.at(i - 2));
            QVERIFY2(codes.at(i - 2) == 2 ? change > 0 : change < 0, qPrintable(at));
        }
        // It holds about the band's lower edge: the heater goes on and off again and again.
        QVERIFY(codes.count(2) > 10 && codes.count(0) > 10);
        QVERIFY(*std::min_element(readings.begin() + 60, readings.end()) > 38);
        QVERIFY(*std::max_element(readings.begin() + 60, readings.end()) < 48);
        const QList<int> bytes = portBWrites(port);
        QCOMPARE(bytes.size(), codes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            QCOMPARE(bytes.at(i), codes.at(i) | (i % 2 == 0 ? 0x80 : 0));
    }

    // A value an enclosure key does not allow: a sensor fault naming the key and the value,
    // and port B 0 on every cycle, although the enclosure at 20 °C is below the band.
    void badSettings_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("named"); // empty: none, the heater goes on
        QTest::newRow("all allowed") << QStringList{"sensor/enclosure/start_c=-200"} << QString();
        QTest::newRow("ambient not a number")
            << QStringList{"sensor/enclosure/ambient_c=veinte"}
            << "sensor/enclosure/ambient_c = «veinte»: no es un número";
        QTest::newRow("ambient too high") << QStringList{"sensor/enclosure/ambient_c=101"}
                                          << "sensor/enclosure/ambient_c = «101»: fuera de -60 a "
                                             "100";
        QTest::newRow("no time constant")
            << QStringList{"sensor/enclosure/time_constant_s=0"}
            << "sensor/enclosure/time_constant_s = «0»: fuera de 1 a 86400";
        QTest::newRow("an infinite time constant")
            << QStringList{"sensor/enclosure/time_constant_s=inf"}
            << "sensor/enclosure/time_constant_s = «inf»: no es un número";
        QTest::newRow("heating negative") << QStringList{"sensor/enclosure/heating_c=-5"}
                                          << "sensor/enclosure/heating_c = «-5»: fuera de 0 a 1000";
        QTest::newRow("cooling too far") << QStringList{"sensor/enclosure/cooling_c=250"}
                                         << "sensor/enclosure/cooling_c = «250»: fuera de 0 a 200";
        QTest::newRow("dead time negative")
            << QStringList{"sensor/enclosure/dead_time_s=-1"}
            << "sensor/enclosure/dead_time_s = «-1»: fuera de 0 a 3600";
        QTest::newRow("noise with a comma") << QStringList{"sensor/enclosure/noise_c=0,1"}
                                            << "sensor/enclosure/noise_c = «0,1»: no es un número";
        QTest::newRow("start too hot") << QStringList{"sensor/enclosure/start_c=1300"}
                                       << "sensor/enclosure/start_c = «1300»: fuera de -200 a 1200";
        QTest::newRow("two at once")
            << QStringList{"sensor/enclosure/heating_c=mucho", "sensor/enclosure/start_c=x"}
            << "sensor/enclosure/heating_c = «mucho»: no es un número; "
               "sensor/enclosure/start_c = «x»: no es un número";
    }
    void badSettings() {
        QFETCH(QStringList, stored);
        QFETCH(QString, named);
        const StoredSettings set(stored + QStringList{"sensor/source=enclosure"});
        RecordingPort *port = installRecordingPort();
        ControlLoop loop(controlWiring(), {40, 60});
        loop.initCard();
        loop.ReadTemperature();
        for (int i = 0; i < 3; ++i)
            loop.cycle();
        if (named.isEmpty()) {
            QCOMPARE(portBWrites(port), (QList<int>{2, 2, 2, 2}));
            QVERIFY2(
                loop.sensor()->statusText().startsWith(QStringLiteral("Sensor recinto simulado: ")),
                qPrintable(loop.sensor()->statusText()));
            return;
        }
        QCOMPARE(portBWrites(port), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(loop.sensor()->statusText(),
                 QStringLiteral("Falla del sensor recinto simulado: %1. Salida en 0.").arg(named));
    }

    // One enclosure per process: a loop made again (the control window loaded again) reads on
    // from where the last one left it, not from start_c. With no heater nor cooler it only
    // cools towards the ambient, so a later reading is never higher.
    void aLoopMadeAgainFindsItAsLeft() {
        const StoredSettings set({"sensor/source=enclosure", "sensor/enclosure/start_c=30",
                                  "sensor/enclosure/time_constant_s=2",
                                  "sensor/enclosure/dead_time_s=0", "sensor/enclosure/noise_c=0",
                                  "sensor/enclosure/heating_c=0", "sensor/enclosure/cooling_c=0"});
        installRecordingPort();
        double last = 0;
        {
            ControlLoop first(controlWiring());
            QVERIFY(QTest::qWaitFor(
                [&] {
                    last = *first.cycle().reading;
                    return last < 25;
                },
                20000));
        }
        ControlLoop again(controlWiring());
        const CycleRecord r = again.cycle();
        QVERIFY2(*r.reading <= last,
                 qPrintable(QStringLiteral("%1 after %2").arg(*r.reading).arg(last)));
        // Other settings: another enclosure, from its own start (and slow enough to be there).
        const StoredSettings warmer(
            {"sensor/enclosure/start_c=90", "sensor/enclosure/time_constant_s=86400"});
        ControlLoop other(controlWiring());
        QVERIFY(*other.cycle().reading > 89);
    }
};

QTEST_GUILESS_MAIN(TestEnclosureLoop)
#include "test_enclosureloop.moc"
