// A Modbus plugin built for another version of the programs: its interface id is not theirs.
#include <QObject>
#include <QtPlugin>

class OtherModbusClientFactory {
public:
    virtual ~OtherModbusClientFactory() = default;
};
Q_DECLARE_INTERFACE(OtherModbusClientFactory, "org.orvelo.ModbusClientFactory/1")

class OtherModbusPlugin final : public QObject, public OtherModbusClientFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.orvelo.ModbusClientFactory/1")
    Q_INTERFACES(OtherModbusClientFactory)
};

#include "modbus_other_version.moc"
