// Modbus transmitters against Qt's own servers: TCP on 127.0.0.1, RTU over a socat pty pair
// (real framing and CRC).
#include "sensor/modbussource.h"

#include <QDir>
#include <QModbusRtuSerialServer>
#include <QModbusTcpServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <bit>

using namespace orvelo;

// Registering these types with the meta-type system lets them travel through QVariant, so they can
// be QTest data columns in readsTheTransmitter_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(ModbusValueType)
Q_DECLARE_METATYPE(WordOrder)

namespace {

// Splits a float's IEEE 754 bits into two registers, high word first: 23.75f has the bits
// 0x41BE0000 and gives {0x41BE, 0x0000}.
QList<quint16> words(float f) {
    const quint32 bits = std::bit_cast<quint32>(f);
    return {static_cast<quint16>(bits >> 16), static_cast<quint16>(bits & 0xffff)};
}

// Listening on port 0 makes the system choose a free port; the probe closes when it goes out of
// scope, so the returned port has nothing listening on it.
quint16 freeTcpPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return probe.serverPort();
}

// Both servers get ten input and ten holding registers from address 0 and answer as unit 1; a read
// at address 50 therefore falls outside the map, and a read for unit 7 gets no answer.
void serveRegisters(QModbusServer &server) {
    QModbusDataUnitMap map;
    map.insert(QModbusDataUnit::InputRegisters, {QModbusDataUnit::InputRegisters, 0, 10});
    map.insert(QModbusDataUnit::HoldingRegisters, {QModbusDataUnit::HoldingRegisters, 0, 10});
    server.setMap(map);
    server.setServerAddress(1);
}

// One read through a new source, as the reader would ask for it.
ReadResult readOnce(const QString &value, const ModbusOptions &options, int waitMs = 5000) {
    // qFatal stops the whole run here, because every spec in this file is written by the test
    // itself.
    const SourceSpecParse parsed = parseSourceSpec(value);
    if (!parsed.spec)
        qFatal("bad spec in test");
    ModbusSource source(*parsed.spec, options);
    QSignalSpy done(&source, &SensorSource::readDone);
    source.request();
    // The answer may already have come inside request(), for example when the port cannot be
    // opened; waiting only when the spy is still empty avoids waiting out the full time for a
    // signal that has passed.
    if (done.isEmpty() && !done.wait(waitMs))
        return ReadResult::fault(QStringLiteral("(the test saw no answer)"));
    // Each request must give exactly one readDone; a second answer would be a fault, even if both
    // were good.
    if (done.count() != 1)
        return ReadResult::fault(QStringLiteral("(more than one answer)"));
    return done.first().first().value<ReadResult>();
}

} // namespace

// The two servers, socat and the spec strings are made once in initTestCase and shared by every
// slot, so register values written by one slot stay for the next.
class TestModbus : public QObject {
    Q_OBJECT

    QModbusTcpServer tcp;
    QModbusRtuSerialServer rtu;
    QString tcpValue;
    QString rtuValue;
    // Holds the two pty links that socat makes; they go with the directory.
    QTemporaryDir dir;
    QProcess socat;

private slots:
    void initTestCase() {
        qRegisterMetaType<ReadResult>();
        const quint16 port = freeTcpPort();
        serveRegisters(tcp);
        tcp.setConnectionParameter(QModbusDevice::NetworkAddressParameter,
                                   QStringLiteral("127.0.0.1"));
        tcp.setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
        QVERIFY2(tcp.connectDevice(), qPrintable(tcp.errorString()));
        tcpValue = QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(port);

        const QString server = dir.filePath(QStringLiteral("server"));
        const QString client = dir.filePath(QStringLiteral("client"));
        // socat joins two ptys back to back; the server opens one end and the source the other, so
        // frames and CRCs cross a real serial line.
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + server,
                                              QStringLiteral("pty,raw,echo=0,link=") + client});
        QVERIFY(socat.waitForStarted());
        // The links appear some time after socat starts, so the check is retried until both exist.
        QTRY_VERIFY(QFileInfo::exists(server) && QFileInfo::exists(client));
        serveRegisters(rtu);
        rtu.setConnectionParameter(QModbusDevice::SerialPortNameParameter, server);
        // Baud rate and parity must match the options that readsTheTransmitter gives the source,
        // or the frames would not be understood.
        rtu.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, 19200);
        rtu.setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::EvenParity);
        QVERIFY2(rtu.connectDevice(), qPrintable(rtu.errorString()));
        rtuValue = QStringLiteral("modbus-rtu:") + client;
    }
    void cleanupTestCase() {
        // The server lets go of its pty before socat, which holds the other end, is stopped.
        rtu.disconnectDevice();
        socat.terminate();
        socat.waitForFinished();
    }

    void readsTheTransmitter_data() {
        QTest::addColumn<bool>("overRtu");
        QTest::addColumn<bool>("holding");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<quint16>>("registers");
        QTest::addColumn<ModbusValueType>("type");
        QTest::addColumn<WordOrder>("order");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("unit");
        QTest::addColumn<std::optional<double>>("celsius");
        QTest::addColumn<QString>("fault");
        using T = ModbusValueType;
        const auto hi = WordOrder::HighFirst, lo = WordOrder::LowFirst;
        const std::optional<double> none;
        // The two words of -5.5f in reverse order, for the LowFirst case.
        const QList<quint16> swapped{words(-5.5f).at(1), words(-5.5f).at(0)};
        for (bool overRtu : {false, true}) {
            const char *t = overRtu ? "rtu" : "tcp";
            // 0xff29 read as a signed 16-bit value is -215, and times the scale 0.1 it gives
            // -21.5.
            QTest::addRow("%s int16 input", t)
                << overRtu << false << 2 << QList<quint16>{0xff29} << T::Int16 << hi << 0.1 << 1
                << std::optional(-21.5) << "";
            // 40000 fits only when read as unsigned; times 0.01 it gives 400.
            QTest::addRow("%s uint16 holding", t)
                << overRtu << true << 0 << QList<quint16>{40000} << T::UInt16 << hi << 0.01 << 1
                << std::optional(400.0) << "";
            QTest::addRow("%s float32 high word first", t)
                << overRtu << false << 4 << words(23.75f) << T::Float32 << hi << 1.0 << 1
                << std::optional(23.75) << "";
            QTest::addRow("%s float32 low word first", t)
                << overRtu << true << 8 << swapped << T::Float32 << lo << 1.0 << 1
                << std::optional(-5.5) << "";
            QTest::addRow("%s exception", t)
                << overRtu << false << 50 << QList<quint16>() << T::Int16 << hi << 1.0 << 1 << none
                << "excepción 2 (dirección de registro no válida)";
        }
        // The RTU server answers only its own address: another unit is silence on the line.
        QTest::addRow("rtu timeout") << true << false << 0 << QList<quint16>() << T::Int16 << hi
                                     << 1.0 << 7 << none << "sin respuesta en 300 ms";
    }
    void readsTheTransmitter() {
        QFETCH(bool, overRtu);
        QFETCH(bool, holding);
        QFETCH(int, address);
        QFETCH(QList<quint16>, registers);
        QFETCH(ModbusValueType, type);
        QFETCH(WordOrder, order);
        QFETCH(double, scale);
        QFETCH(int, unit);
        QFETCH(std::optional<double>, celsius);
        QFETCH(QString, fault);
        // The cast gives both branches of the conditional the common base type, so one reference
        // can name either server.
        QModbusServer &server = overRtu ? static_cast<QModbusServer &>(rtu) : tcp;
        const auto table =
            holding ? QModbusDataUnit::HoldingRegisters : QModbusDataUnit::InputRegisters;
        // The value's words go to consecutive registers starting at the address under test; the
        // fault cases write nothing.
        for (int i = 0; i < registers.size(); ++i)
            QVERIFY(server.setData(table, static_cast<quint16>(address + i), registers.at(i)));
        ModbusOptions options;
        options.unit = unit;
        options.address = address;
        options.holding = holding;
        options.type = type;
        options.order = order;
        options.scale = scale;
        // This timeout is the 300 ms named in the expected "sin respuesta" text.
        options.timeoutMs = 300;
        options.baud = 19200;
        options.parity = QSerialPort::EvenParity;
        const ReadResult r = readOnce(overRtu ? rtuValue : tcpValue, options);
        if (celsius) {
            QVERIFY2(r.good(), qPrintable(r.reason));
            QCOMPARE(*r.celsius, *celsius);
        } else {
            QVERIFY(!r.good());
            QVERIFY2(r.reason.contains(fault), qPrintable(r.reason));
        }
    }

    // A server that takes the connection and never answers.
    void tcpTimeout() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // Keeping the accepted sockets keeps the connection open, so the source sees silence and
        // not a closed connection; the count at the end shows that exactly one connection was
        // made.
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this,
                [&] { held.append(silent.nextPendingConnection()); });
        ModbusOptions options;
        options.timeoutMs = 300;
        const ReadResult r =
            readOnce(QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(silent.serverPort()), options);
        QVERIFY2(r.reason.contains(QStringLiteral("sin respuesta en 300 ms")),
                 qPrintable(r.reason));
        QCOMPARE(held.size(), 1);
    }

    void nothingListening() {
        ModbusOptions options;
        options.timeoutMs = 300;
        const ReadResult r =
            readOnce(QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(freeTcpPort()), options);
        QVERIFY2(r.reason.startsWith(QStringLiteral("sin conexión")), qPrintable(r.reason));
    }

    void noSuchSerialPort() {
        ModbusOptions options;
        const ReadResult r = readOnce(QStringLiteral("modbus-rtu:/nonexistent/ttyUSB9"), options);
        // The part after the prefix comes from the serial port's own error text.
        QVERIFY2(r.reason.startsWith(QStringLiteral("no se puede abrir el puerto serie: ")) &&
                     r.reason.contains(QStringLiteral("not exist")),
                 qPrintable(r.reason));
    }

    // One source reads again and again on one connection, and connects again after a loss.
    void keepsReadingAndReconnects() {
        QVERIFY(tcp.setData(QModbusDataUnit::InputRegisters, 0, 215));
        ModbusOptions options;
        options.scale = 0.1;
        options.timeoutMs = 500;
        ModbusSource source(*parseSourceSpec(tcpValue).spec, options);
        QSignalSpy done(&source, &SensorSource::readDone);
        for (int i = 0; i < 3; ++i) {
            // Each round writes a new value, 215, 216, 217, so each answer must be a fresh read:
            // 21.5, 21.6, 21.7 with the scale 0.1.
            QVERIFY(tcp.setData(QModbusDataUnit::InputRegisters, 0, static_cast<quint16>(215 + i)));
            source.request();
            QTRY_COMPARE(done.count(), i + 1);
            QCOMPARE(*done.last().first().value<ReadResult>().celsius, 21.5 + i / 10.0);
        }
        // Dropping the client makes the fourth read a fault; after the server is back on the same
        // port, the fifth read has to succeed on a new connection.
        tcp.disconnectDevice(); // drops the client
        source.request();
        QTRY_COMPARE(done.count(), 4);
        QVERIFY(!done.last().first().value<ReadResult>().good());
        QVERIFY(tcp.connectDevice());
        source.request();
        QTRY_COMPARE(done.count(), 5);
        const ReadResult back = done.last().first().value<ReadResult>();
        QVERIFY2(back.good(), qPrintable(back.reason));
    }
};

// A core application without a GUI still runs the event loop that the network, serial and
// signal-spy waits depend on.
QTEST_GUILESS_MAIN(TestModbus)
#include "test_modbus.moc"
