// The output rules beyond the plain band: hysteresis and the heartbeat bit, by sequences of
// cycles.
#include "station/controlcycle.h"

#include <QTest>

using namespace orvelo;

class TestOutputRules : public QObject {
    Q_OBJECT

private slots:
    void hysteresis_data() {
        QTest::addColumn<double>("hysteresis");
        QTest::addColumn<QList<int>>("samples"); // with max 30, min 20: edges 32 and 22
        QTest::addColumn<QList<int>>("codes");
        using L = QList<int>;
        // Without hysteresis every sample is judged alone, exactly as outputCode does.
        QTest::newRow("0: plain band")
            << 0.0 << L{33, 32, 31, 21, 22, 23, 33, 21} << L{1, 0, 0, 2, 0, 0, 1, 2};
        QTest::newRow("3: hot holds down to 29")
            << 3.0 << L{33, 32, 31, 30, 29, 28, 30} << L{1, 1, 1, 1, 0, 0, 0};
        QTest::newRow("3: cold holds up to 25")
            << 3.0 << L{21, 22, 23, 24, 25, 24} << L{2, 2, 2, 2, 0, 0};
        QTest::newRow("3: no hold from within the band")
            << 3.0 << L{25, 31, 32, 23, 22} << L{0, 0, 0, 0, 0};
        QTest::newRow("3: straight from hot to cold") << 3.0 << L{40, 10, 24, 25} << L{1, 2, 2, 0};
        QTest::newRow("3: straight from cold to hot") << 3.0 << L{10, 40, 30, 29} << L{2, 1, 1, 0};
        QTest::newRow("1.5: half degrees")
            << 1.5 << L{33, 31, 30, 21, 23, 24} << L{1, 1, 0, 2, 2, 0};
        // Wider than the band: a code holds across it until the other edge is passed.
        QTest::newRow("20: wider than the band")
            << 20.0 << L{33, 22, 21, 31, 32, 33} << L{1, 1, 2, 2, 2, 1};
    }
    void hysteresis() {
        QFETCH(double, hysteresis);
        QFETCH(QList<int>, samples);
        QFETCH(QList<int>, codes);
        QList<int> got;
        int previous = 0;
        for (int t : samples) {
            previous = outputCodeWithHysteresis(t, Band{20, 30}, previous, hysteresis);
            got << previous;
        }
        QCOMPARE(got, codes);
        if (hysteresis == 0)
            for (int i = 0; i < samples.size(); ++i)
                QCOMPARE(got.at(i), outputCode(samples.at(i), Band{20, 30}));
    }

    // A fault cycle writes 0, so a hold does not survive it.
    void holdEndsWithAFaultCycle() {
        QCOMPARE(outputCodeWithHysteresis(31, Band{20, 30}, 1, 3.0), 1);
        QCOMPARE(outputCodeWithHysteresis(31, Band{20, 30}, 0, 3.0), 0);
    }

    void heartbeat_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("bytes");
        using L = QList<int>;
        QTest::newRow("off") << false << L{0, 1, 2, 1, 0} << L{0, 1, 2, 1, 0};
        QTest::newRow("on") << true << L{0, 1, 2, 2, 0, 0} << L{0x80, 0x01, 0x82, 0x02, 0x80, 0x00};
    }
    void heartbeat() {
        QFETCH(bool, on);
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, bytes);
        QList<int> got;
        quint8 previous = 0; // nothing written yet
        for (int code : codes) {
            previous = portBByte(code, on, previous);
            got << previous;
        }
        QCOMPARE(got, bytes);
    }
};

QTEST_APPLESS_MAIN(TestOutputRules)
#include "test_outputrules.moc"
