#pragma once

#include "sensor/modbustransport.h"
#include "sensor/sensorsource.h"
#include "sensor/sourcespec.h"

#include <memory>

namespace orvelo {

// A temperature transmitter over Modbus TCP or RTU, read asynchronously on the event loop
// through the Modbus plugin (modbustransport.h), loaded at the first read. A refused or lost
// connection, a timeout, an exception response and a plugin that cannot be loaded are faults.
// The next request tries again, except with a plugin that was found but cannot serve (another
// version, no plugin, a library it needs missing): that answer holds for the whole run.
class ModbusSource final : public SensorSource {
    Q_OBJECT
public:
    ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QObject *parent = nullptr);
    // pluginPath: the plugin's file (modbusPluginPath() by default).
    ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QString pluginPath,
                 QObject *parent = nullptr);
    ~ModbusSource() override;
    QString name() const override { return m_name; }
    void request() override;

private:
    void finish(const ReadResult &result);

    QString m_name;
    bool m_tcp;
    ModbusOptions m_options;
    ModbusLine m_line;
    QString m_pluginPath;
    std::unique_ptr<ModbusTransport> m_transport;
    bool m_pending = false; // a request waits for its answer
};

// The installed plugin: in the module folder found from the executable's own (the build tree
// and the install alike), never from the environment.
QString modbusPluginPath();

// What one read's answer means: a reading decoded as the options say, or the reason in the
// operator's words.
ReadResult modbusReadResult(const ModbusAnswer &answer, const ModbusOptions &options, bool tcp);

// The operator's words for a Modbus exception code.
QString modbusExceptionText(int code);

} // namespace orvelo
