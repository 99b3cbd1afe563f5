#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>
#include <functional>

// The boundary between the programs and orvelo-modbus.so, the module that holds the Modbus
// client on Qt Serial Bus. It is loaded only for a Modbus source, so that a controller without
// one maps neither Qt Serial Bus nor what that pulls in (Qt Network, Kerberos, libproxy).
// Plain C++ on purpose: no QObject crosses it (a class in both would have two meta-objects).
// Change kModbusTransportVersion with any change here.

namespace orvelo {

inline constexpr int kModbusTransportVersion = 1;
inline constexpr char kModbusTransportFactory[] = "orvelo_modbus_transport";

// Where the transmitter is and how long an answer may take.
struct ModbusLine {
    bool tcp = true;
    QString host; // TCP
    quint16 port = 0;
    QString device; // RTU
    int baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    int timeoutMs = 1000;
};

struct ModbusRead {
    int unit = 1;
    bool holding = false; // holding registers rather than input registers
    int address = 0;
    int count = 1;
};

// How one read ended, as plain data; the programs turn it into a reading or a reason.
struct ModbusAnswer {
    enum class Outcome {
        Registers,        // registers
        OpenFailed,       // the client could not start: detail
        ConnectionFailed, // refused, lost, no such port: detail
        ConnectTimeout,   // no connection within the timeout
        ResponseTimeout,  // connected, no answer within the timeout
        Exception,        // the device answered with exceptionCode
        OtherError,       // detail
    };
    Outcome outcome = Outcome::OtherError;
    QList<quint16> registers;
    int exceptionCode = 0;
    QString detail; // the client library's own words
};

// One connection, used on the thread that created it (the event loop runs it). A lost
// connection is connected again by the next read.
class ModbusTransport {
public:
    using Done = std::function<void(const ModbusAnswer &)>;
    virtual ~ModbusTransport() = default;
    // Connects when needed and reads. done is called once, perhaps before read() returns, and
    // never after the transport is destroyed. One read at a time.
    virtual void read(const ModbusRead &request, Done done) = 0;
};

// The module's one exported function: null when version is not the module's own.
using ModbusTransportFactory = ModbusTransport *(*)(int version, const ModbusLine *line);

} // namespace orvelo
