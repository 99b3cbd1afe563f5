#pragma once

#include <QString>
#include <optional>

namespace orvelo {

// Where talvor reads its temperature, as the sensor/source setting names it.
enum class SourceKind { Simulated, Hwmon, W1, Iio, CardAdc, ModbusTcp, ModbusRtu, File, Enclosure };

struct SourceSpec {
    SourceKind kind = SourceKind::Simulated;
    QString text;  // the setting's value as written back by sourceSpecText
    QString name;  // hwmon chip, 1-Wire id, IIO device name
    QString input; // hwmon input (tempN)
    QString path;  // file path, RTU serial device
    QString host;  // Modbus TCP
    quint16 port = 0;
};

struct SourceSpecParse {
    std::optional<SourceSpec> spec;
    QString error; // why the value is not a source, when spec is empty
};

// An empty value is the simulated source. Names are single path components, so no value can
// lead a read outside the folder its kind belongs to.
SourceSpecParse parseSourceSpec(const QString &value);
QString sourceSpecText(const SourceSpec &spec);

inline constexpr quint16 kModbusTcpDefaultPort = 502;

} // namespace orvelo
