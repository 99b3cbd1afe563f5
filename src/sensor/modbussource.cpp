#include "modbussource.h"

#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QModbusTcpClient>
#include <QTimer>
#include <QVariant>

namespace orvelo {

ModbusSource::ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QObject *parent)
    : SensorSource(parent), m_name(spec.text), m_options(options) {
    if (spec.kind == SourceKind::ModbusTcp) {
        m_client = new QModbusTcpClient(this);
        m_client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, spec.host);
        m_client->setConnectionParameter(QModbusDevice::NetworkPortParameter, spec.port);
    } else {
        m_client = new QModbusRtuSerialClient(this);
        m_client->setConnectionParameter(QModbusDevice::SerialPortNameParameter, spec.path);
        m_client->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, options.baud);
        m_client->setConnectionParameter(QModbusDevice::SerialParityParameter, options.parity);
        m_client->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, options.dataBits);
        m_client->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, options.stopBits);
    }
    m_client->setTimeout(options.timeoutMs);
    m_client->setNumberOfRetries(0); // the next cycle's read is the retry
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(options.timeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &ModbusSource::onConnectTimeout);
    connect(m_client, &QModbusDevice::stateChanged, this, &ModbusSource::onStateChanged);
    connect(m_client, &QModbusDevice::errorOccurred, this, [this](QModbusDevice::Error error) {
        // Errors of a request come with its reply; these are the connection's own.
        if (error == QModbusDevice::ConnectionError && m_pending &&
            m_client->state() != QModbusDevice::ConnectedState) {
            m_connectTimer->stop();
            finish(ReadResult::fault(connectionFailure() + m_client->errorString()));
        }
    });
}

void ModbusSource::request() {
    m_pending = true;
    switch (m_client->state()) {
    case QModbusDevice::ConnectedState:
        sendRead();
        return;
    case QModbusDevice::UnconnectedState:
        m_connectTimer->start();
        if (!m_client->connectDevice()) {
            m_connectTimer->stop();
            finish(
                ReadResult::fault(QStringLiteral("no se puede abrir: ") + m_client->errorString()));
        }
        return;
    default:
        // Still connecting (or closing): stateChanged or the timer ends this request.
        if (!m_connectTimer->isActive())
            m_connectTimer->start();
        return;
    }
}

QString ModbusSource::connectionFailure() const {
    return qobject_cast<QModbusTcpClient *>(m_client)
               ? QStringLiteral("sin conexión: ")
               : QStringLiteral("no se puede abrir el puerto serie: ");
}

void ModbusSource::onStateChanged() {
    if (!m_pending)
        return;
    if (m_client->state() == QModbusDevice::ConnectedState) {
        m_connectTimer->stop();
        sendRead();
    }
}

void ModbusSource::onConnectTimeout() {
    if (!m_pending || m_client->state() == QModbusDevice::ConnectedState)
        return;
    m_client->disconnectDevice();
    finish(ReadResult::fault(
        QStringLiteral("sin conexión en %1 ms").arg(QString::number(m_options.timeoutMs))));
}

void ModbusSource::sendRead() {
    const QModbusDataUnit unit(
        m_options.holding ? QModbusDataUnit::HoldingRegisters : QModbusDataUnit::InputRegisters,
        m_options.address, static_cast<quint16>(registerCount(m_options.type)));
    QModbusReply *reply = m_client->sendReadRequest(unit, m_options.unit);
    if (!reply) {
        finish(ReadResult::fault(m_client->errorString()));
        return;
    }
    if (reply->isFinished()) {
        onReplyFinished(reply);
        return;
    }
    connect(reply, &QModbusReply::finished, this, [this, reply] { onReplyFinished(reply); });
}

void ModbusSource::onReplyFinished(QModbusReply *reply) {
    reply->deleteLater();
    switch (reply->error()) {
    case QModbusDevice::NoError:
        finish(decodeModbus(reply->result().values(), m_options.type, m_options.order,
                            m_options.scale));
        return;
    case QModbusDevice::ProtocolError: {
        // An exception response's data is its code. Read from the bytes: Qt's inline
        // accessors load the function code, 0x80 | function, as an enum it lies outside of.
        const QModbusResponse &raw = reply->rawResult();
        const QByteArray data = raw.data();
        if (data.isEmpty()) {
            finish(ReadResult::fault(reply->errorString()));
            return;
        }
        const int code = static_cast<quint8>(data.at(0));
        finish(ReadResult::fault(QStringLiteral("el equipo responde con la excepción %1 (%2)")
                                     .arg(QString::number(code), modbusExceptionText(code))));
        return;
    }
    case QModbusDevice::TimeoutError:
        finish(ReadResult::fault(
            QStringLiteral("sin respuesta en %1 ms").arg(QString::number(m_options.timeoutMs))));
        return;
    default:
        finish(ReadResult::fault(reply->errorString()));
        return;
    }
}

void ModbusSource::finish(const ReadResult &result) {
    if (!m_pending)
        return;
    m_pending = false;
    emit readDone(result);
}

QString modbusExceptionText(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("función no admitida");
    case 2:
        return QStringLiteral("dirección de registro no válida");
    case 3:
        return QStringLiteral("valor no válido");
    case 4:
        return QStringLiteral("falla del equipo");
    case 5:
        return QStringLiteral("petición aceptada, en proceso");
    case 6:
        return QStringLiteral("equipo ocupado");
    case 10:
        return QStringLiteral("pasarela sin camino");
    case 11:
        return QStringLiteral("el equipo detrás de la pasarela no responde");
    default:
        return QStringLiteral("código desconocido");
    }
}

} // namespace orvelo
