/*
 * Drives ReceiveFramer with timed byte arrivals and checks how it cuts them into messages. A
 * message ends once the line has been quiet for the quiet time, or at the latest five quiet times
 * after its first byte. The pending bytes never exceed the capacity, and the oldest are dropped
 * first. Each data row lists arrivals, with their times in milliseconds, and the messages
 * expected. messages() polls complete() before each append, as the event loop would, and
 * deadline() follows the deadline byte by byte.
 */
#include "trend/receiveframer.h"

#include <QTest>

using namespace orvelo;

// An arrival of bytes at a time in milliseconds.
struct Arrival {
    qint64 at;
    QByteArray bytes;
};
// Registers the arrival list with the meta-type system so that it can be a QTest data column.
Q_DECLARE_METATYPE(QList<Arrival>)

class TestFramer : public QObject {
    Q_OBJECT
private slots:
    void messages_data();
    void messages();
    void deadline();
};

void TestFramer::messages_data() {
    QTest::addColumn<QList<Arrival>>("arrivals");
    QTest::addColumn<QByteArrayList>("messages");
    const QByteArray kb(1000, 'a');
    const QByteArray tail(100, 'b');
    QByteArray noise;
    // Five thousand varied bytes, so three reads of them overflow the 1024-byte capacity several
    // times over.
    for (int i = 0; i < 5000; ++i)
        noise.append(static_cast<char>((i * 37) & 0xFF));

    QTest::newRow("one read") << QList<Arrival>{{0, "57"}} << QByteArrayList{"57"};
    QTest::newRow("split within the quiet time")
        << QList<Arrival>{{0, "1"}, {60, "00"}} << QByteArrayList{"100"};
    QTest::newRow("quiet time counts from the last byte")
        << QList<Arrival>{{0, "1"}, {90, "0"}, {180, "0"}} << QByteArrayList{"100"};
    QTest::newRow("split beyond the quiet time")
        << QList<Arrival>{{0, "1"}, {150, "00"}} << QByteArrayList{"1", "00"};
    // The poll at 100 comes with the last byte at 0, and a deadline equal to the poll time counts
    // as reached, so the message is cut before the second read is appended.
    QTest::newRow("exactly the quiet time ends a message")
        << QList<Arrival>{{0, "1"}, {100, "00"}} << QByteArrayList{"1", "00"};
    // Both reads come at 0, and the poll before the second one finds the deadline of 100 not yet
    // reached.
    QTest::newRow("two messages read at once run together")
        << QList<Arrival>{{0, "5"}, {0, "63"}} << QByteArrayList{"563"};
    QTest::newRow("one message per second") << QList<Arrival>{{0, "57"}, {1000, "63"}, {2000, "-5"}}
                                            << QByteArrayList{"57", "63", "-5"};
    QTest::newRow("NUL and 0xFF are kept") << QList<Arrival>{{0, QByteArray("5\0\xff"
                                                                            "7",
                                                                            4)}}
                                           << QByteArrayList{QByteArray("5\0\xff"
                                                                        "7",
                                                                        4)};
    QTest::newRow("over the cap in one read keeps the newest")
        << QList<Arrival>{{0, kb + tail}} << QByteArrayList{(kb + tail).right(1024)};
    QTest::newRow("over the cap across reads drops the oldest")
        << QList<Arrival>{{0, kb}, {10, tail}} << QByteArrayList{(kb + tail).right(1024)};
    // Bytes every 50 ms from 0 to 950 never leave the line quiet. The first message is cut at the
    // poll at 500 with ten bytes, and the second at its own limit of 1000 with the other ten.
    QByteArrayList everyFifty(2, QByteArray(10, '1'));
    QList<Arrival> steady;
    for (qint64 at = 0; at < 1000; at += 50)
        steady.append({at, "1"});
    QTest::newRow("a steady stream still completes, five quiet times after its start")
        << steady << everyFifty;
    QTest::newRow("a flood stays capped")
        << QList<Arrival>{{0, noise}, {1, noise}, {2, noise}} << QByteArrayList{noise.right(1024)};
}

void TestFramer::messages() {
    QFETCH(QList<Arrival>, arrivals);
    QFETCH(QByteArrayList, messages);

    // Polls as the event loop would: before each arrival and once the line is quiet.
    ReceiveFramer framer;
    QByteArrayList got;
    for (const Arrival &a : arrivals) {
        if (framer.complete(a.at))
            got.append(framer.take());
        framer.append(a.bytes, a.at);
        QVERIFY(framer.pending() <= ReceiveFramer::kCapacity);
    }
    const qint64 end = framer.deadline();
    QVERIFY(!framer.complete(end - 1));
    QVERIFY(framer.complete(end));
    got.append(framer.take());
    QCOMPARE(got, messages);
    // take() empties the framer and clears its deadline, so nothing is left to cut.
    QCOMPARE(framer.pending(), 0);
    QCOMPARE(framer.deadline(), -1);
}

void TestFramer::deadline() {
    // The same quiet time and capacity that the rows of messages_data() work with.
    ReceiveFramer framer(100, 1024);
    QCOMPARE(framer.deadline(), -1);
    QVERIFY(!framer.complete(1'000'000));
    framer.append("", 5); // nothing arrived: no message starts
    QCOMPARE(framer.deadline(), -1);
    framer.append("1", 10);
    // The deadline is the last byte's time plus the quiet time: 10 + 100.
    QCOMPARE(framer.deadline(), 110);
    framer.append("0", 50);
    QCOMPARE(framer.deadline(), 150);
    // 480 + 100 would give 580, so the limit counted from the first byte is the lower one and
    // wins.
    framer.append("0", 480);
    QCOMPARE(framer.deadline(), 510); // the first byte came at 10: 500 ms at the most
}

QTEST_GUILESS_MAIN(TestFramer)
#include "test_framer.moc"
