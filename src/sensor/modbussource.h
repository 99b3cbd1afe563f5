#pragma once

#include "sensorsource.h"
#include "sourcespec.h"

class QModbusClient;
class QModbusReply;
class QTimer;

namespace orvelo {

// A temperature transmitter over Modbus TCP or RTU, read asynchronously on the event loop.
// A refused or lost connection, a timeout and an exception response are faults; the next
// request connects again.
class ModbusSource final : public SensorSource {
    Q_OBJECT
public:
    ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QObject *parent = nullptr);
    QString name() const override { return m_name; }
    void request() override;

private:
    void onStateChanged();
    void onConnectTimeout();
    void sendRead();
    void onReplyFinished(QModbusReply *reply);
    void finish(const ReadResult &result);
    QString connectionFailure() const;

    QString m_name;
    ModbusOptions m_options;
    QModbusClient *m_client = nullptr;
    QTimer *m_connectTimer = nullptr;
    bool m_pending = false; // a request waits for its answer
};

// The operator's words for a Modbus exception code.
QString modbusExceptionText(int code);

} // namespace orvelo
