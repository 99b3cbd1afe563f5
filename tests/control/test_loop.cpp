// The control loop by itself, with no window and no widget library: set-point rules, what
// reaches the card and the records, the counters and the trend slots, cycle by cycle.
#include "common/settings.h"
#include "sensor/sensorsource.h"
#include "station/controlloop.h"
#include "station/station.h"
#include "support/bracingtranslator.h"
#include "support/recordingport.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace orvelo;

namespace {

using Readings = QList<double>; // NaN: the read fails
const double kFail = std::numeric_limits<double>::quiet_NaN();

// A wiring whose source answers these readings in turn, at once.
ControlWiring scripted(Readings readings, double hysteresis = 0, bool heartbeat = false) {
    ControlWiring wiring;
    wiring.serialDevice = QStringLiteral("/nonexistent/orvelo-test-tty");
    wiring.hysteresis = hysteresis;
    wiring.heartbeat = heartbeat;
    wiring.makeSensor = [readings]() -> std::unique_ptr<SensorSource> {
        return std::make_unique<ImmediateSource>(QStringLiteral("guion"), [readings,
                                                                           i = 0]() mutable {
            const double r = readings.at(i++);
            return std::isnan(r) ? ReadResult::fault(QStringLiteral("falla")) : ReadResult::ok(r);
        });
    };
    return wiring;
}

} // namespace

class TestLoop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { settings::useProgram(settings::kController); }

    // The scroll bars' rules, move by move: a refused move says where the bar goes back to.
    void scrollMoves_data() {
        QTest::addColumn<QStringList>("moves");   // "max 60": the maximum to 60 °C
        QTest::addColumn<QStringList>("answers"); // "60": taken; "back -66": refused, goes there
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("min");
        using L = QStringList;
        QTest::newRow("taken") << L{"max 60", "min -60"} << L{"60", "-60"} << 60 << -60;
        QTest::newRow("max onto min") << L{"max -70"} << L{"back -66"} << 50 << -70;
        QTest::newRow("min onto max") << L{"min 50"} << L{"back 46"} << 50 << -70;
        QTest::newRow("max below min")
            << L{"min -20", "max -80"} << L{"-20", "back -16"} << 50 << -20;
        QTest::newRow("max held at 100")
            << L{"max 100", "min 98", "max 98"} << L{"100", "98", "back 100"} << 100 << 98;
        QTest::newRow("min held at -100")
            << L{"min -100", "max -98", "min -98"} << L{"-100", "-98", "back -100"} << -98 << -100;
    }
    void scrollMoves() {
        QFETCH(QStringList, moves);
        installRecordingPort();
        ControlLoop loop(scripted({}));
        QStringList got;
        for (const QString &m : moves) {
            const int celsius = m.section(' ', 1).toInt();
            const SetPointMove move =
                m.startsWith("max") ? loop.moveMax(celsius) : loop.moveMin(celsius);
            got << (move.accepted ? QString::number(move.celsius)
                                  : QStringLiteral("back %1").arg(move.celsius));
        }
        QTEST(got, "answers");
        QTEST(loop.band().max, "max");
        QTEST(loop.band().min, "min");
    }

    // A whole band at once, as a client or the broker asks: on the scale and ordered, or
    // nothing changes and the reason says which value and why.
    void bands_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("refusal"); // empty: applied
        QTest::newRow("factory") << -70.0 << 50.0 << QString();
        QTest::newRow("scale ends") << -100.0 << 100.0 << QString();
        QTest::newRow("two degrees apart") << 20.0 << 22.0 << QString();
        QTest::newRow("equal") << 20.0 << 20.0 << QStringLiteral("debe quedar por debajo");
        QTest::newRow("reversed") << 30.0 << 20.0 << QStringLiteral("debe quedar por debajo");
        QTest::newRow("odd minimum") << 21.0 << 30.0 << QStringLiteral("el mínimo (21)");
        QTest::newRow("half degree") << 20.0 << 30.5 << QStringLiteral("el máximo (30.5)");
        QTest::newRow("beyond the scale") << -102.0 << 30.0 << QStringLiteral("el mínimo (-102)");
        QTest::newRow("not a number") << 20.0 << kFail << QStringLiteral("el máximo (nan)");
        QTest::newRow("infinite") << -qInf() << 30.0 << QStringLiteral("el mínimo (-inf)");
    }
    void bands() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, refusal);
        installRecordingPort();
        ControlLoop loop(scripted({}), {-20, 20});
        QSignalSpy changed(&loop, &ControlLoop::setPointsChanged);
        QString got;
        const std::optional<Band> band = Band::make(min, max, &got);
        QCOMPARE(band.has_value(), refusal.isEmpty());
        if (band) {
            QCOMPARE(got, QString());
            QCOMPARE(loop.applyBand(*band), QString());
            QCOMPARE(loop.band(), (Band{int(min), int(max)}));
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().first().value<Band>(), (Band{int(min), int(max)}));
        } else {
            QVERIFY2(got.contains(refusal), qPrintable(got));
            // The loop keeps to the same rules for a band made by hand.
            if (std::isfinite(min) && std::isfinite(max) && min == int(min) && max == int(max))
                QVERIFY(!loop.applyBand(Band{int(min), int(max)}).isEmpty());
            QCOMPARE(loop.band(), (Band{-20, 20})); // nothing changed
            QCOMPARE(changed.size(), 0);
        }
    }

    // The start and the cycles, by what leaves the loop: port B's bytes, the counters, the
    // records. The set points are 20 and 30 (output edges 22 and 32).
    // A band refused to a peer (the socket, the broker) is answered in the same words whatever
    // the language; the journal has them translated.
    void refusalsStayAsWrittenForPeers_data() {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("kept"); // the band is kept in a file that cannot be written
        QTest::addColumn<QString>("sent");
        QTest::newRow("off the scale")
            << -71 << 50 << false
            << QStringLiteral("el mínimo (-71) no es un valor de la escala: grados enteros pares "
                              "de -100 a 100");
        QTest::newRow("reversed") << 50 << -70 << false
                                  << QStringLiteral("el mínimo (50) debe quedar por debajo del "
                                                    "máximo (-70)");
        QTest::newRow("not stored")
            << -60 << 40 << true << QStringLiteral("no se puede guardar la banda en ");
    }
    void refusalsStayAsWrittenForPeers() {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, kept);
        QFETCH(QString, sent);
        installRecordingPort();
        QTemporaryDir dir;
        Station station;
        if (kept) {
            QString problem;
            station.keepBandIn(dir.filePath(QStringLiteral("no/such/folder/setpoints")), &problem);
        }
        station.startLoop(scripted({20}));
        BracingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const auto uninstall =
            qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

        QString shown;
        const QString answer = station.requestBand(Band{min, max}, &shown);
        QVERIFY2(answer.startsWith(sent), qPrintable(answer));
        QCOMPARE(shown, u'{' + answer + u'}');
        QCOMPARE(station.loop()->band(), Band{});
    }

    void cycles_data() {
        QTest::addColumn<Readings>("readings"); // the first is the start's sample
        QTest::addColumn<double>("hysteresis");
        QTest::addColumn<bool>("heartbeat");
        QTest::addColumn<QList<int>>("portB");
        QTest::addColumn<qint64>("hot");
        QTest::addColumn<qint64>("cold");
        QTest::addColumn<int>("goodRecords");
        using L = QList<int>;
        QTest::newRow("band and counters")
            << Readings{50, 33, 32, 31, 30, 21, 20, 19} << 0.0 << false << L{1, 1, 0, 0, 0, 2, 2, 2}
            << qint64(3) << qint64(1) << 7;
        QTest::newRow("rounding ties to even") << Readings{25, 32.5, 33.5, 20.5} << 0.0 << false
                                               << L{0, 0, 1, 2} << qint64(2) << qint64(0) << 3;
        QTest::newRow("start's sample neither counted nor recorded")
            << Readings{99, 25} << 0.0 << false << L{1, 0} << qint64(0) << qint64(0) << 1;
        QTest::newRow("fault writes 0, counts nothing, ends a hold")
            << Readings{40, kFail, 31, 40, 31} << 3.0 << false << L{1, 0, 0, 1, 1} << qint64(3)
            << qint64(0) << 3;
        QTest::newRow("heartbeat toggles, faults too")
            << Readings{40, kFail, 25, 10} << 0.0 << true << L{0x81, 0x00, 0x80, 0x02} << qint64(0)
            << qint64(1) << 2;
    }
    void cycles() {
        QFETCH(Readings, readings);
        QFETCH(double, hysteresis);
        QFETCH(bool, heartbeat);
        RecordingPort *port = installRecordingPort();
        ControlLoop loop(scripted(readings, hysteresis, heartbeat), {20, 30});
        QSignalSpy records(&loop, &ControlLoop::cycleDone);
        loop.initCard();
        loop.ReadTemperature();
        QCOMPARE(port->writes.first(), (QPair<int, int>{kPortControl, kControlWord}));
        for (qsizetype i = 1; i < readings.size(); ++i) {
            const CycleRecord r = loop.cycle();
            QCOMPARE(r.good(), !std::isnan(readings.at(i)));
            QCOMPARE(r.output, loop.output());
            QCOMPARE(r.band, (Band{20, 30}));
            QCOMPARE(r.hot, loop.hot());
            if (r.good()) {
                QCOMPARE(*r.reading, readings.at(i));
                QCOMPARE(*r.sample, loop.CurrentTemp);
                QCOMPARE(loop.PlotTemp, loop.CurrentTemp);
            }
        }
        QTEST(portBWrites(port), "portB");
        QTEST(loop.hot(), "hot");
        QTEST(loop.cold(), "cold");
        QCOMPARE(records.size(), readings.size() - 1);
        int good = 0;
        for (const QList<QVariant> &r : records)
            good += r.first().value<CycleRecord>().good();
        QTEST(good, "goodRecords");
    }

    // control/mode=pid, band 20 to 30 (target 25), kp 25, windows of 4 s: 23 °C is 50 %, two
    // cycles of heat a window. A cycle without a reading writes 0 and the next good one starts
    // a window afresh; a reading past the band's edge takes the hard limit at once; the
    // decimals count.
    void pidCycles_data() {
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<QList<int>>("portB");
        using L = QList<int>;
        QTest::newRow("windows") << Readings{23, 23, 23, 23, 23, 23} << L{2, 2, 0, 0, 2, 2};
        QTest::newRow("a fault starts a window")
            << Readings{23, 23, 23, kFail, 23, 23, 23} << L{2, 2, 0, 0, 2, 2, 0};
        QTest::newRow("cooling") << Readings{27, 27, 27, 27} << L{1, 1, 0, 0};
        QTest::newRow("hard limits") << Readings{23, 30.2, 19.8, 25} << L{2, 1, 2, 0};
        QTest::newRow("decimals") << Readings{24.6, 24.6, 24.6, 24.6} << L{2, 0, 0, 0};
    }
    void pidCycles() {
        QFETCH(Readings, readings);
        RecordingPort *port = installRecordingPort();
        ControlWiring wiring = scripted(readings);
        wiring.pid = PidTerms{25, 0, 0, 4};
        ControlLoop loop(wiring, {20, 30});
        for (qsizetype i = 0; i < readings.size(); ++i) {
            const CycleRecord r = loop.cycle();
            QCOMPARE(r.output, loop.output());
        }
        QTEST(portBWrites(port), "portB");
    }

    // A control setting that is not allowed: port B 0 whatever the reading.
    void lawProblemWritesZero() {
        RecordingPort *port = installRecordingPort();
        ControlWiring wiring = scripted({10, 60});
        wiring.lawProblem = QStringLiteral("control/mode = «pi»: no es band ni pid");
        ControlLoop loop(wiring, {20, 30});
        loop.cycle();
        loop.cycle();
        QCOMPARE(portBWrites(port), (QList<int>{0, 0}));
    }

    // A new band takes effect at the next cycle.
    void bandChangeTakesEffectNextCycle() {
        RecordingPort *port = installRecordingPort();
        ControlLoop loop(scripted({25, 25, 25}));
        loop.ReadTemperature();
        loop.cycle();
        QCOMPARE(loop.lastDisplay().colour, TempColour::Black);
        QCOMPARE(loop.applyBand({0, 20}), QString());
        QCOMPARE(loop.output(), 0); // not until the cycle
        loop.cycle();
        QCOMPARE(loop.output(), 1);
        QCOMPARE(loop.lastDisplay().colour, TempColour::Red);
        QCOMPARE(portBWrites(port), (QList<int>{0, 0, 1}));
    }

    // The 21 slots fill with good samples only and wrap to the first.
    void trendSlots() {
        installRecordingPort();
        Readings readings{1};
        for (int i = 1; i <= 25; ++i)
            readings << (i == 3 ? kFail : i * 2);
        ControlLoop loop(scripted(readings));
        loop.ReadTemperature();
        QVERIFY(loop.trendTick()); // the start's sample
        int filled = 1;
        for (int i = 1; i <= 25; ++i) {
            loop.cycle();
            filled += loop.trendTick();
        }
        QCOMPARE(filled, 25);
        QCOMPARE(loop.trendFeed().TrendCount, 25 - kTrendSlots);
        QCOMPARE(loop.trendFeed().TrendValues.at(0), 44.0); // after the wrap
        QCOMPARE(loop.trendFeed().TrendValues.at(3), 50.0);
        QCOMPARE(loop.trendFeed().TrendValues.at(4), 10.0); // before it
    }
};

QTEST_GUILESS_MAIN(TestLoop)
#include "test_loop.moc"
