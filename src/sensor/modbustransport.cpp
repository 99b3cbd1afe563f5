// orvelo-modbus.so, a Qt plugin: the Modbus client on the event loop, with no retries (the next
// cycle's read is the retry). What the answers mean is decided by the programs.
#include "sensor/modbustransport.h"

#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QModbusTcpClient>
#include <QTimer>
#include <QVariant>
#include <memory>

namespace orvelo {
namespace {

using Outcome = ModbusAnswer::Outcome;

// A Qt Modbus client for one line, one read at a time. m_done is set while a read waits, and every
// path that ends a read goes through finish, which clears it.
class QtModbusTransport final : public ModbusTransport {
public:
    explicit QtModbusTransport(const ModbusLine &line) {
        // Chooses a TCP or RTU client by line.tcp and sets its parameters before any connection.
        if (line.tcp) {
            m_client = std::make_unique<QModbusTcpClient>();
            m_client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, line.host);
            m_client->setConnectionParameter(QModbusDevice::NetworkPortParameter, line.port);
        } else {
            m_client = std::make_unique<QModbusRtuSerialClient>();
            m_client->setConnectionParameter(QModbusDevice::SerialPortNameParameter, line.device);
            m_client->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, line.baud);
            m_client->setConnectionParameter(QModbusDevice::SerialParityParameter, line.parity);
            m_client->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, line.dataBits);
            m_client->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, line.stopBits);
        }
        m_client->setTimeout(line.timeoutMs);
        m_client->setNumberOfRetries(0);
        m_connectTimer.setSingleShot(true);
        // The same timeout bounds each reply and the wait for a connection.
        m_connectTimer.setInterval(line.timeoutMs);
        // With m_context as receiver, these lambdas are disconnected when it is destroyed.
        QObject::connect(&m_connectTimer, &QTimer::timeout, &m_context,
                         [this] { onConnectTimeout(); });
        QObject::connect(m_client.get(), &QModbusDevice::stateChanged, &m_context, [this] {
            // A connection that arrives while a read waits sends that read.
            if (m_done && m_client->state() == QModbusDevice::ConnectedState) {
                m_connectTimer.stop();
                sendRead();
            }
        });
        QObject::connect(m_client.get(), &QModbusDevice::errorOccurred, &m_context,
                         [this](QModbusDevice::Error error) {
                             // Errors of a request come with its reply; these are the
                             // connection's own.
                             if (error == QModbusDevice::ConnectionError && m_done &&
                                 m_client->state() != QModbusDevice::ConnectedState) {
                                 m_connectTimer.stop();
                                 finish(
                                     failure(Outcome::ConnectionFailed, m_client->errorString()));
                             }
                         });
    }

    void read(const ModbusRead &request, Done done) override {
        // A new read replaces the stored request and callback; a callback still stored is then
        // never called.
        m_request = request;
        m_done = std::move(done);
        switch (m_client->state()) {
        case QModbusDevice::ConnectedState:
            sendRead();
            return;
        case QModbusDevice::UnconnectedState:
            // Started before connecting, so a connection that never comes ends the read. A
            // connectDevice that fails at once ends it as OpenFailed instead.
            m_connectTimer.start();
            if (!m_client->connectDevice()) {
                m_connectTimer.stop();
                finish(failure(Outcome::OpenFailed, m_client->errorString()));
            }
            return;
        default:
            // Still connecting (or closing): stateChanged or the timer ends this read.
            if (!m_connectTimer.isActive())
                m_connectTimer.start();
            return;
        }
    }

private:
    static ModbusAnswer failure(Outcome outcome, const QString &detail = {}) {
        ModbusAnswer answer;
        answer.outcome = outcome;
        answer.detail = detail;
        return answer;
    }

    void onConnectTimeout() {
        // A timeout with no read waiting, or once connected, changes nothing.
        if (!m_done || m_client->state() == QModbusDevice::ConnectedState)
            return;
        // Disconnecting returns the client to the unconnected state, so the next read starts a
        // fresh connection.
        m_client->disconnectDevice();
        finish(failure(Outcome::ConnectTimeout));
    }

    void sendRead() {
        const QModbusDataUnit unit(m_request.holding ? QModbusDataUnit::HoldingRegisters
                                                     : QModbusDataUnit::InputRegisters,
                                   m_request.address, static_cast<quint16>(m_request.count));
        // A null reply means the request was not sent; the client's error text gives the reason.
        QModbusReply *reply = m_client->sendReadRequest(unit, m_request.unit);
        if (!reply) {
            finish(failure(Outcome::OtherError, m_client->errorString()));
            return;
        }
        // A reply that has already finished would never emit finished to a connection made now, so
        // it is handled at once.
        if (reply->isFinished()) {
            onReplyFinished(reply);
            return;
        }
        QObject::connect(reply, &QModbusReply::finished, &m_context,
                         [this, reply] { onReplyFinished(reply); });
    }

    void onReplyFinished(QModbusReply *reply) {
        // deleteLater rather than delete, since this may run inside the reply's own finished
        // signal.
        reply->deleteLater();
        switch (reply->error()) {
        case QModbusDevice::NoError: {
            ModbusAnswer answer;
            answer.outcome = Outcome::Registers;
            answer.registers = reply->result().values();
            finish(answer);
            return;
        }
        case QModbusDevice::ProtocolError: {
            // An exception response's data is its code. Read from the bytes: Qt's inline
            // accessors load the function code, 0x80 | function, as an enum it lies outside of.
            const QByteArray data = reply->rawResult().data();
            if (data.isEmpty()) {
                // An exception reply with no data is reported with the reply's own error text.
                finish(failure(Outcome::OtherError, reply->errorString()));
                return;
            }
            ModbusAnswer answer = failure(Outcome::Exception);
            // The first byte, read as unsigned, is the code: a byte 0x02 gives exception 2.
            answer.exceptionCode = static_cast<quint8>(data.at(0));
            finish(answer);
            return;
        }
        case QModbusDevice::TimeoutError:
            // A reply timeout carries no detail; the source words it from the timeout it knows.
            finish(failure(Outcome::ResponseTimeout));
            return;
        default:
            finish(failure(Outcome::OtherError, reply->errorString()));
            return;
        }
    }

    // The caller may destroy this transport from within done: nothing here is touched after.
    void finish(const ModbusAnswer &answer) {
        if (!m_done)
            return;
        // Moved out and cleared before the call, so a second finish is ignored and a done that
        // starts a new read keeps its own callback.
        Done done = std::move(m_done);
        m_done = nullptr;
        done(answer);
    }

    // Destroyed in reverse: the context first, so no connection outlives this object.
    std::unique_ptr<QModbusClient> m_client;
    QTimer m_connectTimer;
    QObject m_context;
    ModbusRead m_request;
    Done m_done; // set while a read waits for its answer
};

} // namespace

class ModbusPlugin final : public QObject, public ModbusClientFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OrveloModbusClientFactory_iid)
    Q_INTERFACES(orvelo::ModbusClientFactory)
public:
    // Each call returns a new transport for the caller to own.
    ModbusTransport *createTransport(const ModbusLine &line) override {
        return new QtModbusTransport(line);
    }
};

} // namespace orvelo

#include "modbustransport.moc"
