#pragma once

#include "sensorformats.h"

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

} // namespace orvelo
