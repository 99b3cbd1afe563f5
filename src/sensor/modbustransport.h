#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>
#include <QtPlugin>
#include <functional>

// The Modbus client is a Qt plugin (orvelo-modbus.so), loaded only for a Modbus source, so that
// a controller without one maps neither Qt Serial Bus nor what that pulls in (Qt Network,
// Kerberos, libproxy). This is its interface; change the version in its id with any change here.

namespace orvelo {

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

// What the plugin's root object implements.
class ModbusClientFactory {
public:
    virtual ~ModbusClientFactory() = default;
    virtual ModbusTransport *createTransport(const ModbusLine &line) = 0;
};

} // namespace orvelo

#define OrveloModbusClientFactory_iid "org.orvelo.ModbusClientFactory/2"
Q_DECLARE_INTERFACE(orvelo::ModbusClientFactory, OrveloModbusClientFactory_iid)
