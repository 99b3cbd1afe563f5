// The reader the control cycle asks once a second: it never waits for a read, keeps one read
// under way at most, and says when there is no reading to use.
#include "common/rounding.h"
#include "sensor/sensorreader.h"
#include "station/controlcycle.h"
#include "support/sysfstree.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <semaphore>
#include <thread>

using namespace orvelo;

namespace {

// A blocking read the test holds until it lets it go.
struct HeldRead {
    std::shared_ptr<std::counting_semaphore<100>> gate =
        std::make_shared<std::counting_semaphore<100>>(0);
    std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>>(0);
    double value = 20.0;

    BlockingRead read() {
        return [gate = gate, started = started, value = value] {
            ++*started;
            gate->acquire();
            return ReadResult::ok(value);
        };
    }
    void release(int n = 1) { gate->release(n); }
};

std::unique_ptr<SensorReader> readerOf(std::unique_ptr<SensorSource> source, qint64 staleMs) {
    return std::make_unique<SensorReader>(std::move(source), staleMs);
}

// Cycles every 100 ms until the sample is in the state wanted, at most timeoutMs.
SensorSample cycleUntil(SensorReader &reader, SensorSample::State state, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    SensorSample s = reader.sample();
    while (s.state != state && t.elapsed() < timeoutMs) {
        QTest::qWait(100);
        s = reader.sample();
    }
    return s;
}

} // namespace

class TestSensorReader : public QObject {
    Q_OBJECT

private slots:
    // Today's draws, one per cycle, drawn within the cycle: the same samples as before.
    void simulatedKeepsTheDrawSequence() {
        DrawGenerator forSource, reference;
        SourceOptions options;
        options.draw = [&] { return forSource.next(); };
        auto reader = readerOf(makeSource(QString(), options), 5000);
        for (int i = 0; i < 200; ++i) {
            const SensorSample s = reader->sample();
            QVERIFY(s.good());
            QCOMPARE(static_cast<qint16>(roundHalfEven(s.celsius)),
                     sampleFromDraw(reference.next()));
        }
        QVERIFY(reader->statusText().startsWith(QStringLiteral("Sensor simulado: ")));
    }

    // A read that takes 2 s costs the cycle nothing; the reading arrives later.
    void slowReadDoesNotHoldTheCycle() {
        HeldRead held;
        auto reader =
            readerOf(std::make_unique<ThreadedSource>(QStringLiteral("lento"), held.read()), 5000);
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            held.release();
        });
        QElapsedTimer t;
        t.start();
        const SensorSample first = reader->sample();
        const qint64 firstMs = t.elapsed();
        QCOMPARE(first.state, SensorSample::State::Waiting);
        QCOMPARE(reader->statusText(),
                 QStringLiteral("Sensor lento: esperando la primera lectura"));
        QVERIFY2(firstMs < 500, qPrintable(QString::number(firstMs)));
        const SensorSample later = cycleUntil(*reader, SensorSample::State::Good);
        releaser.join();
        QCOMPARE(later.celsius, 20.0);
        QCOMPARE(reader->statusText(), QStringLiteral("Sensor lento: 20.0 °C"));
    }

    // A read that took longer than the limit brings a value already too old to use: its age
    // counts from when it was asked for.
    void slowReadingIsAsOldAsItsRequest() {
        HeldRead held;
        auto source = std::make_unique<ThreadedSource>(QStringLiteral("x"), held.read());
        QSignalSpy done(source.get(), &SensorSource::readDone);
        auto reader = readerOf(std::move(source), 1000);
        QCOMPARE(reader->sample().state, SensorSample::State::Waiting);
        QTest::qWait(1500);
        held.release();
        QTRY_COMPARE(done.count(), 1);
        const SensorSample s = reader->sample();
        QCOMPARE(s.state, SensorSample::State::Fault);
        QVERIFY2(s.reason.startsWith(QStringLiteral("la última lectura tiene")),
                 qPrintable(s.reason));
        held.release(); // the read this sample started
        QVERIFY(cycleUntil(*reader, SensorSample::State::Good).good());
    }

    // Cycles while a read is under way neither queue reads nor start a second one.
    void oneReadAtATime() {
        HeldRead held;
        auto source = std::make_unique<ThreadedSource>(QStringLiteral("x"), held.read());
        QSignalSpy done(source.get(), &SensorSource::readDone);
        auto reader = readerOf(std::move(source), 5000);
        for (int i = 0; i < 5; ++i) {
            reader->sample();
            QTest::qWait(20);
        }
        QTRY_COMPARE(held.started->load(), 1);
        held.release(5);
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 20000); // the held read's result is in
        QTest::qWait(300);                 // a queued read would have started by now
        QCOMPARE(held.started->load(), 1); // the five cycles left no queue behind
        QVERIFY(reader->sample().good());  // the reading, and this cycle's own read
        QTRY_COMPARE(held.started->load(), 2);
    }

    // A read that stops answering: the last good reading is used until it is older than the
    // limit, then the failure is reported once; a good read ends it by itself.
    void hangingReadGoesStaleThenRecovers() {
        HeldRead held;
        auto reader =
            readerOf(std::make_unique<ThreadedSource>(QStringLiteral("x"), held.read()), 1000);
        QSignalSpy failed(&reader->reporter(), &FailureReporter::failed);
        held.release();
        QVERIFY(cycleUntil(*reader, SensorSample::State::Good).good());
        reader->sample(); // starts a read that hangs
        const SensorSample stale = cycleUntil(*reader, SensorSample::State::Fault, 4000);
        QCOMPARE(stale.state, SensorSample::State::Fault);
        QVERIFY2(stale.reason.startsWith(QStringLiteral("la lectura no termina")),
                 qPrintable(stale.reason));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(reader->sample().state, SensorSample::State::Fault);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("sensor x")));
        QVERIFY(reader->statusText().startsWith(QStringLiteral("Falla del sensor x: ")));
        // The hung read's value is as old as its request, too old; the read after it is fresh.
        held.release(2);
        QVERIFY(cycleUntil(*reader, SensorSample::State::Good).good());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(reader->statusText(), QStringLiteral("Sensor x: 20.0 °C"));
    }

    // A file that vanishes is a fault at the next finished read, not after the limit; each run
    // of failures is reported once.
    void faultEndsUseOfTheLastReading() {
        SysfsTree tree;
        tree.write(QStringLiteral("t"), "21.5");
        SourceOptions options;
        auto reader =
            readerOf(makeSource(QStringLiteral("file:") + tree.path("t"), options), 60000);
        QSignalSpy failed(&reader->reporter(), &FailureReporter::failed);
        QCOMPARE(cycleUntil(*reader, SensorSample::State::Good).celsius, 21.5);
        tree.remove(QStringLiteral("t"));
        const SensorSample gone = cycleUntil(*reader, SensorSample::State::Fault);
        QVERIFY2(gone.reason.contains(QStringLiteral("No such file")),
                 qPrintable(gone.reason + QString::number(int(gone.state))));
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().contains(tree.path("t")));
        tree.write(QStringLiteral("t"), "22");
        QCOMPARE(cycleUntil(*reader, SensorSample::State::Good).celsius, 22.0);
        tree.write(QStringLiteral("t"), "?");
        QCOMPARE(cycleUntil(*reader, SensorSample::State::Fault).state, SensorSample::State::Fault);
        QCOMPARE(failed.count(), 2);
    }

    // No reading at all: waiting at first, a fault once the limit has passed.
    void firstReadingNeverComes() {
        HeldRead held;
        auto reader =
            readerOf(std::make_unique<ThreadedSource>(QStringLiteral("x"), held.read()), 600);
        QSignalSpy failed(&reader->reporter(), &FailureReporter::failed);
        QCOMPARE(reader->sample().state, SensorSample::State::Waiting);
        QCOMPARE(failed.count(), 0);
        const SensorSample s = cycleUntil(*reader, SensorSample::State::Fault);
        QVERIFY2(s.reason.startsWith(QStringLiteral("ninguna lectura en")), qPrintable(s.reason));
        QCOMPARE(failed.count(), 1);
        held.release();
    }

    // Closing the window while a read is blocked neither waits for it nor crashes when it ends.
    void droppedWhileReading() {
        HeldRead held;
        auto reader =
            readerOf(std::make_unique<ThreadedSource>(QStringLiteral("x"), held.read()), 5000);
        reader->sample();
        QTRY_COMPARE(held.started->load(), 1);
        QElapsedTimer t;
        t.start();
        reader.reset();
        QVERIFY(t.elapsed() < 500);
        held.release();
        QTest::qWait(100); // the result goes nowhere
    }

    void settingThatNamesNoSource() {
        auto reader = readerOf(makeSource(QStringLiteral("hwmon:cpu"), {}), 5000);
        QSignalSpy failed(&reader->reporter(), &FailureReporter::failed);
        const SensorSample s = reader->sample();
        QCOMPARE(s.state, SensorSample::State::Fault);
        QVERIFY2(s.reason.startsWith(QStringLiteral("sensor/source: «hwmon:cpu»")),
                 qPrintable(s.reason));
        QCOMPARE(failed.count(), 1);
    }

    void cardConverterThroughThePort_data() {
        QTest::addColumn<int>("byte"); // -1: the port cannot be read
        QTest::addColumn<QString>("result");
        QTest::newRow("0") << 0 << "Sensor card:adc: -10.0 °C";
        QTest::newRow("255") << 255 << "Sensor card:adc: 40.0 °C";
        QTest::newRow("102") << 102 << "Sensor card:adc: 10.0 °C";
        QTest::newRow("port fails") << -1
                                    << "Falla del sensor card:adc: /dev/port: Permission denied. "
                                       "Salida en 0.";
    }
    void cardConverterThroughThePort() {
        QFETCH(int, byte);
        QFETCH(QString, result);
        SourceOptions options;
        options.adcMin = -10;
        options.adcMax = 40;
        options.readPortA = [byte]() -> PortByte {
            if (byte < 0)
                return {std::nullopt, QStringLiteral("/dev/port: Permission denied")};
            return {static_cast<quint8>(byte), {}};
        };
        auto reader = readerOf(makeSource(QStringLiteral("card:adc"), options), 5000);
        reader->sample(); // read within the cycle, like the simulated draw
        QCOMPARE(reader->statusText(), result);
    }
};

QTEST_GUILESS_MAIN(TestSensorReader)
#include "test_sensorreader.moc"
