#pragma once

#include "sensor/reading.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace orvelo {

// Pure parsers of what temperature sources write. Each returns a reading in °C or a fault
// with a reason for the operator.

// hwmon tempN_input: an integer in millidegrees. faultFlag is the text of tempN_fault when
// the chip has one; "0" is the only "no fault", anything else (not a number too) is a fault.
ReadResult parseHwmon(const QByteArray &input, std::optional<QByteArray> faultFlag = {});

// A DS18B20 on 1-Wire. The chip's power-on value 85000 is taken as a reading only right
// after a good reading near 85 °C; otherwise (the first read after start, or after the chip
// lost power) it is a fault.
inline constexpr double kW1PowerOnCelsius = 85.0;
// The "temperature" file: millidegrees.
ReadResult parseW1Temperature(const QByteArray &text, std::optional<double> previousGood);
// The "w1_slave" file: line 1 ends "crc=XX YES" (or NO), line 2 ends "t=NNNNN".
ReadResult parseW1Slave(const QByteArray &text, std::optional<double> previousGood);

// IIO: (in_temp_raw + in_temp_offset) x in_temp_scale millidegrees. A missing offset is 0,
// a missing scale 1.
ReadResult parseIio(const QByteArray &raw, std::optional<QByteArray> offset,
                    std::optional<QByteArray> scale);

// A text file holding one decimal number in °C (a dot for the decimals).
ReadResult parseCelsiusText(const QByteArray &text);

// Modbus registers as a temperature transmitter holds them.
enum class ModbusValueType { Int16, UInt16, Float32 };
// Float32 over two registers: HighFirst is the big-endian order (the first register holds
// the high word), LowFirst swaps the words.
enum class WordOrder { HighFirst, LowFirst };
int registerCount(ModbusValueType type);
ReadResult decodeModbus(const QList<quint16> &registers, ModbusValueType type, WordOrder order,
                        double scale);

// An 8-bit converter mapped linearly: atZero °C at 0, at255 °C at 255.
ReadResult adcCelsius(quint8 raw, double atZero, double at255);

} // namespace orvelo
