/*
 * Turns the sensor/modbus settings into options, stopping at the first key it cannot take. integer
 * checks a whole number against a range, oneOf maps a fixed set of words to values, and the take
 * lambda writes a parsed value into its field or marks the key bad. Keys are handled in sorted
 * order.
 */
#include "sensor/modbusoptions.h"

#include <QCoreApplication>
#include <cmath>

namespace orvelo {

namespace {

std::optional<int> integer(const QString &text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    // Text that is not a whole number, or is out of range, gives none: a unit of "248" fails,
    // since 0 to 247 is allowed.
    return ok && v >= low && v <= high ? std::optional(v) : std::nullopt;
}

template <typename T>
std::optional<T> oneOf(const QString &text,
                       std::initializer_list<std::pair<const char *, T>> names) {
    // The match is exact and case-sensitive, so "Holding" is not taken.
    for (const auto &[name, value] : names)
        if (text == QLatin1StringView(name))
            return value;
    return std::nullopt;
}

} // namespace

ModbusOptionsParse parseModbusOptions(const QHash<QString, QString> &keys) {
    ModbusOptionsParse out;
    ModbusOptions &o = out.options;
    QStringList names = keys.keys();
    names.sort(); // the first error is the same on every run
    for (const QString &key : names) {
        // Surrounding spaces are dropped, so " 9600 " is taken as 9600.
        const QString v = keys.value(key).trimmed();
        bool ok = true;
        // Casts the parsed value to the field's own type. A field keeps its default when parsing
        // fails.
        auto take = [&ok](auto parsed, auto &field) {
            if (parsed)
                field = static_cast<std::remove_reference_t<decltype(field)>>(*parsed);
            else
                ok = false;
        };
        if (key == u"unit") {
            take(integer(v, 0, 247), o.unit);
        } else if (key == u"register") {
            take(integer(v, 0, 65535), o.address);
        } else if (key == u"table") {
            take(oneOf<bool>(v, {{"input", false}, {"holding", true}}), o.holding);
        } else if (key == u"type") {
            take(oneOf<ModbusValueType>(v, {{"int16", ModbusValueType::Int16},
                                            {"uint16", ModbusValueType::UInt16},
                                            {"float32", ModbusValueType::Float32}}),
                 o.type);
        } else if (key == u"word_order") {
            take(oneOf<WordOrder>(
                     v, {{"high_first", WordOrder::HighFirst}, {"low_first", WordOrder::LowFirst}}),
                 o.order);
        } else if (key == u"scale") {
            const double d = v.toDouble(&ok);
            // A scale that is zero, infinite or not a number is refused.
            ok = ok && std::isfinite(d) && d != 0;
            if (ok)
                o.scale = d;
        } else if (key == u"timeout_ms") {
            take(integer(v, 50, 10000), o.timeoutMs);
        } else if (key == u"baud") {
            take(integer(v, 300, 4000000), o.baud);
        } else if (key == u"parity") {
            take(oneOf<QSerialPort::Parity>(v, {{"none", QSerialPort::NoParity},
                                                {"even", QSerialPort::EvenParity},
                                                {"odd", QSerialPort::OddParity}}),
                 o.parity);
        } else if (key == u"data_bits") {
            take(oneOf<QSerialPort::DataBits>(
                     v, {{"7", QSerialPort::Data7}, {"8", QSerialPort::Data8}}),
                 o.dataBits);
        } else if (key == u"stop_bits") {
            take(oneOf<QSerialPort::StopBits>(
                     v, {{"1", QSerialPort::OneStop}, {"2", QSerialPort::TwoStop}}),
                 o.stopBits);
        } else {
            out.error = QCoreApplication::translate("orvelo::ModbusOptions",
                                                    "sensor/modbus/%1: clave desconocida")
                            .arg(key);
            // out.options still holds the values of the keys sorted before this one.
            return out;
        }
        if (!ok) {
            out.error = QCoreApplication::translate("orvelo::ModbusOptions",
                                                    "sensor/modbus/%1: valor no válido «%2»")
                            .arg(key, v);
            return out;
        }
    }
    // With no keys, the defaults come back with an empty error.
    return out;
}

} // namespace orvelo
