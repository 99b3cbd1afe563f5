/*
 * Turns the raw text or register values that temperature sources produce into a ReadResult:
 * degrees Celsius, or a fault with a translated reason. Every parser sends its number through
 * checkedReading, so the range check lives in one place. The text parsers first reject blank input
 * and unparsable numbers through shared helpers that quote at most 24 printable bytes of what was
 * read. Both DS18B20 parsers go through w1Reading, which takes the caller's previous good reading
 * so the chip's power-on value can be told from a real 85 °C. No function here keeps state between
 * calls.
 */
#include "sensor/sensorformats.h"

#include <QByteArray>
#include <QCoreApplication>
#include <bit>
#include <cmath>

namespace orvelo {

namespace {

// A few bytes of what was read, printable, for a reason text.
QString shown(const QByteArray &text) {
    // Only the first 24 bytes are quoted, any byte outside printable ASCII becomes "?", and an
    // ellipsis marks text that was cut; "12\x1b[0m" is shown as "12?[0m".
    QString out;
    for (char c : text.left(24))
        out += (c >= 0x20 && c < 0x7f) ? QChar::fromLatin1(c) : QChar(u'?');
    if (text.size() > 24)
        out += QStringLiteral("…");
    return out;
}

// Trimming drops the newline that sysfs files end with; toLongLong refuses fractions and empty
// text, so "21500\n" gives 21500 while "21.5" gives nullopt.
std::optional<qint64> integerIn(const QByteArray &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> decimalIn(const QByteArray &text) {
    const QByteArray t = text.trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && !t.isEmpty() ? std::optional<double>(v) : std::nullopt;
}

ReadResult emptyRead() {
    return ReadResult::fault(QCoreApplication::translate("orvelo::SensorFormats", "lectura vacía"));
}

ReadResult notANumber(const QByteArray &text) {
    return ReadResult::fault(
        QCoreApplication::translate("orvelo::SensorFormats", "no es un número: «%1»")
            .arg(shown(text)));
}

// The integer is in thousandths of a degree: "-1250\n" becomes -1.25 °C.
ReadResult fromMillidegrees(const QByteArray &text) {
    if (text.trimmed().isEmpty())
        return emptyRead();
    const std::optional<qint64> milli = integerIn(text);
    if (!milli)
        return notANumber(text);
    return checkedReading(static_cast<double>(*milli) / 1000.0);
}

// Only an exact 85.0 is questioned, and it passes only when the previous good reading lay within 5
// °C of it (80 to 90); after 83.2 it is kept, after 21.0 or with no previous reading it is a
// fault, while 85.062 always passes.
ReadResult w1Reading(const QByteArray &millidegrees, std::optional<double> previousGood) {
    ReadResult r = fromMillidegrees(millidegrees);
    if (r.good() && *r.celsius == kW1PowerOnCelsius &&
        !(previousGood && std::abs(*previousGood - kW1PowerOnCelsius) <= 5.0))
        return ReadResult::fault(QCoreApplication::translate(
            "orvelo::SensorFormats", "el DS18B20 da su valor de encendido (85 °C), "
                                     "no una medida"));
    return r;
}

} // namespace

// The bounds are inclusive; NaN and infinities fail isfinite, and 32767.5 or -274 are faults.
ReadResult checkedReading(double celsius) {
    if (std::isfinite(celsius) && celsius >= -273.15 && celsius <= 32767.0)
        return ReadResult::ok(celsius);
    return ReadResult::fault(
        QCoreApplication::translate("orvelo::SensorFormats", "valor fuera de rango: %1 °C")
            .arg(QString::number(celsius)));
}

// The flag is checked before the input, so a flagged chip is reported even when its input holds a
// plausible number.
ReadResult parseHwmon(const QByteArray &input, std::optional<QByteArray> faultFlag) {
    if (faultFlag) {
        // A flag that cannot be read as "no fault" is not taken as one.
        const std::optional<qint64> flag = integerIn(*faultFlag);
        if (!flag)
            return ReadResult::fault(
                QCoreApplication::translate("orvelo::SensorFormats",
                                            "el indicador de falla del chip no es un número: «%1»")
                    .arg(shown(faultFlag->trimmed())));
        if (*flag != 0)
            return ReadResult::fault(QCoreApplication::translate(
                "orvelo::SensorFormats", "el chip marca la entrada en falla"));
    }
    return fromMillidegrees(input);
}

ReadResult parseW1Temperature(const QByteArray &text, std::optional<double> previousGood) {
    return w1Reading(text, previousGood);
}

ReadResult parseW1Slave(const QByteArray &text, std::optional<double> previousGood) {
    // After trimming, empty text splits into a single empty line, which is what the next test
    // catches.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() == 1 && lines.first().isEmpty())
        return emptyRead();
    const QByteArray crcLine = lines.first().trimmed();
    if (crcLine.endsWith(" NO"))
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::SensorFormats", "error de CRC en el bus 1-Wire"));
    // "t=" is sought only when there are exactly two lines; lastIndexOf takes the final one on
    // that line.
    const qsizetype t = lines.size() == 2 ? lines.at(1).lastIndexOf("t=") : -1;
    if (!crcLine.endsWith(" YES") || !crcLine.contains("crc=") || t < 0)
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::SensorFormats",
                                        "formato de w1_slave no reconocido: «%1»")
                .arg(shown(text)));
    // Nine zero bytes have a valid CRC too: that is a bus with nothing answering.
    if (crcLine.startsWith("00 00 00 00 00 00 00 00 00 "))
        return ReadResult::fault(QCoreApplication::translate(
            "orvelo::SensorFormats", "el DS18B20 no responde (todos los bytes en 0)"));
    // The digits after "t=" go through the same power-on check as the temperature file: "t=21562"
    // gives 21.562 °C.
    return w1Reading(lines.at(1).mid(t + 2), previousGood);
}

ReadResult parseIio(const QByteArray &raw, std::optional<QByteArray> offset,
                    std::optional<QByteArray> scale) {
    if (raw.trimmed().isEmpty())
        return emptyRead();
    const std::optional<double> r = decimalIn(raw);
    if (!r)
        return notANumber(raw);
    // A file that is absent takes the default, but one that is present and unparsable is a fault
    // quoting that file's text.
    const std::optional<double> o = offset ? decimalIn(*offset) : 0.0;
    if (!o)
        return notANumber(*offset);
    const std::optional<double> s = scale ? decimalIn(*scale) : 1.0;
    if (!s)
        return notANumber(*scale);
    // Raw 2000, offset 500 and scale 10 give (2000 + 500) × 10 / 1000 = 25.0 °C.
    return checkedReading((*r + *o) * *s / 1000.0);
}

ReadResult parseCelsiusText(const QByteArray &text) {
    if (text.trimmed().isEmpty())
        return emptyRead();
    const std::optional<double> v = decimalIn(text);
    return v ? checkedReading(*v) : notANumber(text);
}

int registerCount(ModbusValueType type) {
    return type == ModbusValueType::Float32 ? 2 : 1;
}

ReadResult decodeModbus(const QList<quint16> &registers, ModbusValueType type, WordOrder order,
                        double scale) {
    // The count must match exactly, so extra registers are a fault as well as missing ones.
    if (registers.size() != registerCount(type))
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::SensorFormats",
                                        "la respuesta trae %1 registros, se esperaban %2")
                .arg(registers.size())
                .arg(registerCount(type)));
    double value = 0;
    switch (type) {
    case ModbusValueType::Int16:
        // The register is reinterpreted as signed: 0xFFF6 becomes -10, and with scale 0.1 the
        // reading is -1.0 °C.
        value = static_cast<qint16>(registers.at(0));
        break;
    case ModbusValueType::UInt16:
        value = registers.at(0);
        break;
    case ModbusValueType::Float32: {
        const quint32 high = order == WordOrder::HighFirst ? registers.at(0) : registers.at(1);
        const quint32 low = order == WordOrder::HighFirst ? registers.at(1) : registers.at(0);
        // The two words form the 32-bit pattern of a float: HighFirst with {0x41C8, 0x0000} gives
        // 25.0. A NaN pattern is then refused by checkedReading.
        value = std::bit_cast<float>((high << 16) | low);
        break;
    }
    }
    return checkedReading(value * scale);
}

// With atZero -40 and at255 120, raw 128 gives -40 + 160 × 128 / 255 ≈ 40.3 °C.
ReadResult adcCelsius(quint8 raw, double atZero, double at255) {
    return checkedReading(atZero + (at255 - atZero) * raw / 255.0);
}

} // namespace orvelo
