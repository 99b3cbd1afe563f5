#pragma once

#include "modbustransport.h"
#include "sensorsource.h"
#include "sourcespec.h"

#include <QStringList>
#include <memory>

namespace orvelo {

// A temperature transmitter over Modbus TCP or RTU, read asynchronously on the event loop
// through the Modbus module (modbustransport.h), loaded at the first read. A refused or lost
// connection, a timeout, an exception response and a module that cannot be loaded are faults;
// the next request tries again.
class ModbusSource final : public SensorSource {
    Q_OBJECT
public:
    ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QObject *parent = nullptr);
    // modulePaths: where the module is looked for (ownModulePaths by default).
    ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QStringList modulePaths,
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
    QStringList m_modulePaths;
    std::unique_ptr<ModbusTransport> m_transport;
    bool m_pending = false; // a request waits for its answer
};

// What one read's answer means: a reading decoded as the options say, or the reason in the
// operator's words.
ReadResult modbusReadResult(const ModbusAnswer &answer, const ModbusOptions &options, bool tcp);

// The operator's words for a Modbus exception code.
QString modbusExceptionText(int code);

} // namespace orvelo
