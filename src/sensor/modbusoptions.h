#pragma once

#include "sensor/sensorformats.h"

#include <QHash>
#include <QSerialPort>

namespace orvelo {

// Where a Modbus temperature transmitter keeps its value, and the RTU line.
struct ModbusOptions {
    int unit = 1;         // server (slave) address
    int address = 0;      // first register, counted from 0
    bool holding = false; // holding registers (function 3) rather than input registers (4)
    ModbusValueType type = ModbusValueType::Int16;
    WordOrder order = WordOrder::HighFirst;
    double scale = 1.0; // °C per count
    int timeoutMs = 1000;
    int baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

struct ModbusOptionsParse {
    ModbusOptions options;
    QString error; // the first key that could not be taken, and why
};

// The sensor/modbus/* settings as written (key without the group -> text): unit, register,
// table (input, holding), type (int16, uint16, float32), word_order (high_first, low_first),
// scale, timeout_ms, baud, parity (none, even, odd), data_bits (7, 8), stop_bits (1, 2).
// A key missing keeps its default; a key unknown or a value out of place is an error, since
// reading another register than meant would put a wrong temperature on the outputs.
ModbusOptionsParse parseModbusOptions(const QHash<QString, QString> &keys);

} // namespace orvelo
