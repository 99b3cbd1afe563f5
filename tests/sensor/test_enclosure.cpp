// The simulated enclosure against the closed-form response of a first-order system with dead
// time, whatever the step length; its clock; its seeded noise.
#include "sensor/enclosure.h"

#include <QTest>
#include <cmath>

using namespace orvelo;

namespace {

using Schedule = QList<QPair<double, int>>; // from this time (s), this code

// τ 100 s, θ 10 s, ambient 20, heater +60, cooler -40, no noise.
EnclosureParams plain() {
    EnclosureParams p;
    p.timeConstantS = 100;
    p.deadTimeS = 10;
    p.noiseC = 0;
    return p;
}

// The model run to `until` in steps of at most `chunk` seconds, each code written at its time.
double run(const EnclosureParams &params, const Schedule &schedule, double until, double chunk) {
    EnclosureModel model(params);
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const double end = i + 1 < schedule.size() ? std::min(schedule[i + 1].first, until) : until;
        while (model.time() < end)
            model.step(std::min(chunk, end - model.time()), schedule[i].second);
    }
    return model.temperature();
}

double e(double x) {
    return std::exp(x);
}

} // namespace

class TestEnclosure : public QObject {
    Q_OBJECT

private slots:
    void response_data() {
        QTest::addColumn<EnclosureParams>("params");
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("expected");
        const EnclosureParams p = plain();
        EnclosureParams noHeater = p, noCooler = p, noDeadTime = p, warm = p;
        noHeater.heatingC = 0;
        noCooler.coolingC = 0;
        noDeadTime.deadTimeS = 0;
        warm.startC = 50;
        const Schedule heat{{0, 2}}, cool{{0, 1}};
        QTest::newRow("heating: ambient + heating·(1 - e^(-t/τ)) at t + θ")
            << p << heat << 10.0 + 50 << 20 + 60 * (1 - e(-0.5));
        QTest::newRow("heating, long after: held at ambient + heating")
            << p << heat << 10.0 + 5000 << 80.0;
        QTest::newRow("dead time: nothing yet at θ") << p << heat << 10.0 << 20.0;
        QTest::newRow("no dead time") << noDeadTime << heat << 50.0 << 20 + 60 * (1 - e(-0.5));
        QTest::newRow("cooling") << p << cool << 10.0 + 80 << 20 - 40 * (1 - e(-0.8));
        QTest::newRow("no heater: stays") << noHeater << heat << 300.0 << 20.0;
        QTest::newRow("no cooler: stays") << noCooler << cool << 300.0 << 20.0;
        QTest::newRow("no output: back to ambient")
            << warm << Schedule{{0, 0}} << 100.0 << 20 + 30 * e(-1);
        QTest::newRow("heater off after 100 s: rises θ more, then falls")
            << p << Schedule{{0, 2}, {100, 0}} << 100.0 + 10 + 50
            << 20 + 60 * (1 - e(-1)) * e(-0.5);
        QTest::newRow("a pulse shorter than θ arrives whole, θ late")
            << p << Schedule{{0, 2}, {5, 0}} << 35.0 << 20 + 60 * (1 - e(-0.05)) * e(-0.2);
        QTest::newRow("heating straight after cooling")
            << p << Schedule{{0, 1}, {50, 2}} << 10.0 + 50 + 30
            << 80 + (20 - 40 * (1 - e(-0.5)) - 80) * e(-0.3);
    }
    void response() {
        QFETCH(EnclosureParams, params);
        QFETCH(Schedule, schedule);
        QFETCH(double, at);
        QFETCH(double, expected);
        // Exact over each step: the step length does not matter.
        for (double chunk : {1.0, 0.37, 7.0, 1000.0}) {
            const double got = run(params, schedule, at, chunk);
            QVERIFY2(std::abs(got - expected) < 1e-9,
                     qPrintable(QStringLiteral("step %1 s: %2, expected %3")
                                    .arg(chunk)
                                    .arg(got, 0, 'f', 12)
                                    .arg(expected, 0, 'f', 12)));
        }
    }

    // A door left open: the ambient moves, the enclosure follows it from its own temperature.
    void ambientStep() {
        EnclosureModel model(plain());
        model.step(500, 0);
        model.setAmbient(5);
        model.step(100, 0);
        QCOMPARE(model.temperature(), 5 + 15 * e(-1));
    }

    // On a clock, a code counts from the moment it is given, between reads too.
    void clockedCodes() {
        double now = 1000; // any start: time counts from when it is made
        EnclosureParams p = plain();
        p.deadTimeS = 0;
        SimulatedEnclosure enclosure(p, [&now] { return now; });
        QCOMPARE(enclosure.read(), 20.0);
        enclosure.setCode(2);
        now += 30;
        enclosure.setCode(0);
        now += 30;
        const double expected = 20 + 60 * (1 - e(-0.3)) * e(-0.3);
        QVERIFY(std::abs(enclosure.read() - expected) < 1e-9);
        QVERIFY(std::abs(enclosure.read() - expected) < 1e-9); // no time passed
    }

    // The noise: around the temperature, within its bound, the same on every run.
    void seededNoise() {
        EnclosureParams p;
        p.noiseC = 0.5;
        EnclosureModel a(p), b(p);
        p.seed = 2;
        EnclosureModel other(p);
        QList<double> first, again, otherSeed;
        for (int i = 0; i < 200; ++i) {
            first << a.reading();
            again << b.reading();
            otherSeed << other.reading();
        }
        QCOMPARE(again, first);
        QVERIFY(otherSeed != first);
        double low = 100, high = -100;
        for (double r : first) {
            low = std::min(low, r);
            high = std::max(high, r);
        }
        QVERIFY2(low >= 19.5 && high <= 20.5 && high - low > 0.5,
                 qPrintable(QStringLiteral("%1 to %2").arg(low).arg(high)));
        QCOMPARE(a.temperature(), 20.0); // added to the reading, not to the state
    }
};

QTEST_APPLESS_MAIN(TestEnclosure)
#include "test_enclosure.moc"
