// The PID law by itself, step by step on a clock of the test's own: its terms, anti-windup,
// no kick from a band move, time proportioning, and the band's hard limits over it.
#include "station/pidlaw.h"

#include <QTest>

using namespace orvelo;

namespace {
// A reading step (°C) and a target at which the law is stepped, one second apart.
struct Step {
    double reading;
    double target;
};
} // namespace

Q_DECLARE_METATYPE(PidTerms)

class TestPid : public QObject {
    Q_OBJECT

private slots:
    // The output after each one-second step.
    void output_data() {
        QTest::addColumn<PidTerms>("terms");
        QTest::addColumn<QList<double>>("readings");
        QTest::addColumn<QList<double>>("targets");
        QTest::addColumn<QList<double>>("outputs");
        using D = QList<double>;
        const PidTerms p{10, 0, 0, 20};
        QTest::newRow("P: kp·error") << p << D{23, 25, 27.5} << D{25, 25, 25} << D{20, 0, -25};
        QTest::newRow("P: clamped") << p << D{0, 50} << D{25, 25} << D{100, -100};
        // kp 10, ti 10 s: error 1 adds 1 % a second, from the second step on.
        const PidTerms pi{10, 10, 0, 20};
        QTest::newRow("I accumulates")
            << pi << D{24, 24, 24, 24} << D{25, 25, 25, 25} << D{10, 11, 12, 13};
        // Saturated with the error pushing on: the integral holds, so the output leaves
        // saturation as soon as the error turns.
        QTest::newRow("I held while saturated")
            << pi << D{10, 10, 10, 26, 26} << D{25, 25, 25, 25, 25} << D{100, 100, 100, -11, -12};
        QTest::newRow("I from either side")
            << pi << D{26, 26, 24} << D{25, 25, 25} << D{-10, -11, 10};
        // The target moves by 5 °C: P answers at once by kp·5, the integral and the
        // derivative do not jump.
        const PidTerms pd{10, 0, 5, 20};
        QTest::newRow("D on measurement: no kick")
            << pd << D{25, 25, 25} << D{25, 30, 30} << D{0, 50, 50};
        QTest::newRow("D opposes a rising reading")
            << pd << D{25, 25.2, 25.4} << D{25, 25, 25} << D{0, -12, -14};
        QTest::newRow("PI: band move, the integral goes on from where it was")
            << pi << D{24, 24, 24} << D{25, 25, 27} << D{10, 11, 34};
    }
    void output() {
        QFETCH(PidTerms, terms);
        QFETCH(QList<double>, readings);
        QFETCH(QList<double>, targets);
        QFETCH(QList<double>, outputs);
        PidLaw law(terms);
        QList<double> got;
        for (qsizetype i = 0; i < readings.size(); ++i)
            got << qRound(law.update(readings[i], targets[i], 1) * 1000) / 1000.0;
        QCOMPARE(got, outputs);
    }

    // Codes over windows of 20 s, one step a second; the share is taken at each window's start.
    void timeProportioning_data() {
        QTest::addColumn<double>("reading");
        QTest::addColumn<QString>("codes"); // one character a second
        const QString rest14(14, u'0');
        QTest::newRow("30 % heat") << 22.0 << QString(6, u'2') + rest14;
        QTest::newRow("-30 % cool") << 28.0 << QString(6, u'1') + rest14;
        QTest::newRow("0 %") << 25.0 << QString(20, u'0');
        QTest::newRow("100 % heat") << 10.0 << QString(20, u'2');
        QTest::newRow("2.5 % rounds up to a cycle")
            << 24.75 << QString(1, u'2') + QString(19, u'0');
    }
    void timeProportioning() {
        QFETCH(double, reading);
        QFETCH(QString, codes);
        PidLaw law({10, 0, 0, 20});
        for (int window = 0; window < 2; ++window) {
            QString got;
            for (int s = 0; s < 20; ++s)
                got += QString::number(law.step(reading, 25, 1, s));
            QCOMPARE(got, codes);
        }
    }

    // Within a window the share stays what it was at its start, whatever the output does.
    void shareHeldForTheWindow() {
        PidLaw law({10, 0, 0, 20});
        QString got;
        for (int s = 0; s < 20; ++s)
            got += QString::number(law.step(s < 2 ? 22 : 30, 25, 1, s));
        QCOMPARE(got, QString(6, u'2') + QString(14, u'0'));
        QCOMPARE(law.step(30, 25, 1, 0), 1); // the next window cools
        QCOMPARE(law.share(), -50.0);
    }

    // After a pause (no reading) a new window starts at the next step, wherever it falls.
    void pauseStartsAWindow() {
        PidLaw law({10, 0, 0, 20});
        QCOMPARE(law.step(25, 25, 1, 0), 0);
        QCOMPARE(law.step(25, 25, 1, 1), 0);
        law.pause();
        QCOMPARE(law.step(22, 25, 1, 2), 2);
        QCOMPARE(law.share(), 30.0);
    }

    // The band is the hard limit on the reading (with its decimals) whatever the law says.
    void hardLimits_data() {
        QTest::addColumn<double>("reading");
        QTest::addColumn<int>("lawCode");
        QTest::addColumn<int>("code");
        QTest::newRow("above max, law heats") << 30.1 << 2 << 1;
        QTest::newRow("above max, law off") << 30.1 << 0 << 1;
        QTest::newRow("at max, law heats") << 30.0 << 2 << 2;
        QTest::newRow("below min, law cools") << 19.9 << 1 << 2;
        QTest::newRow("below min, law off") << 19.9 << 0 << 2;
        QTest::newRow("at min, law cools") << 20.0 << 1 << 1;
        QTest::newRow("within, law off") << 25.0 << 0 << 0;
    }
    void hardLimits() {
        QFETCH(double, reading);
        QFETCH(int, lawCode);
        QFETCH(int, code);
        QCOMPARE(pidOutputCode(reading, Band{20, 30}, lawCode), code);
    }
};

QTEST_GUILESS_MAIN(TestPid)
#include "test_pid.moc"
