/*
 * Reads a temperature from a Modbus device through a transport made by a plugin. The constructor
 * copies the line settings from the spec and the options. request loads the plugin's factory on
 * first use, makes the transport once and asks for as many registers as the value type takes;
 * finish then emits readDone once for each request. modbusReadResult turns each answer into a
 * decoded reading or a translated fault text, and modbusExceptionText names the exception codes.
 */
#include "sensor/modbussource.h"

#include "common/pluginloader.h"

#include <QCoreApplication>

namespace orvelo {

QString modbusPluginPath() {
    // The file name comes from the ORVELO_MODBUS_PLUGIN build definition.
    return pluginPath(QStringLiteral(ORVELO_MODBUS_PLUGIN));
}

ModbusSource::ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QObject *parent)
    : ModbusSource(spec, options, modbusPluginPath(), parent) {}

ModbusSource::ModbusSource(const SourceSpec &spec, const ModbusOptions &options, QString pluginPath,
                           QObject *parent)
    : SensorSource(parent), m_name(spec.text), m_tcp(spec.kind == SourceKind::ModbusTcp),
      m_options(options), m_pluginPath(std::move(pluginPath)) {
    m_line.tcp = m_tcp;
    m_line.host = spec.host;
    m_line.port = spec.port;
    m_line.device = spec.path;
    m_line.baud = options.baud;
    m_line.parity = options.parity;
    m_line.dataBits = options.dataBits;
    m_line.stopBits = options.stopBits;
    m_line.timeoutMs = options.timeoutMs;
}

ModbusSource::~ModbusSource() = default;

void ModbusSource::request() {
    // Set first so that finish emits, whether it is reached here by a failed load or later by the
    // transport's callback.
    m_pending = true;
    if (!m_transport) {
        QString error;
        ModbusClientFactory *factory = loadPlugin<ModbusClientFactory>(m_pluginPath, &error);
        // No transport is kept on failure, so the next request loads the plugin again.
        if (!factory) {
            finish(ReadResult::fault(
                QCoreApplication::translate("orvelo::ModbusSource",
                                            "no se puede cargar el módulo Modbus %1: %2")
                    .arg(m_pluginPath, error)));
            return;
        }
        // The source owns the transport the factory returns; it is made once and kept for later
        // reads.
        m_transport.reset(factory->createTransport(m_line));
    }
    ModbusRead read;
    read.unit = m_options.unit;
    read.holding = m_options.holding;
    read.address = m_options.address;
    read.count = registerCount(m_options.type);
    m_transport->read(read, [this](const ModbusAnswer &answer) {
        finish(modbusReadResult(answer, m_options, m_tcp));
    });
}

void ModbusSource::finish(const ReadResult &result) {
    // An answer with no request waiting is dropped, so readDone comes at most once per request.
    if (!m_pending)
        return;
    m_pending = false;
    emit readDone(result);
}

ReadResult modbusReadResult(const ModbusAnswer &answer, const ModbusOptions &options, bool tcp) {
    using Outcome = ModbusAnswer::Outcome;
    // Only the two timeout texts use it.
    const QString ms = QString::number(options.timeoutMs);
    switch (answer.outcome) {
    case Outcome::Registers:
        // The options that chose the registers also decode them.
        return decodeModbus(answer.registers, options.type, options.order, options.scale);
    case Outcome::OpenFailed:
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::ModbusSource", "no se puede abrir: %1")
                .arg(answer.detail));
    case Outcome::ConnectionFailed:
        return ReadResult::fault(
            (tcp ? QCoreApplication::translate("orvelo::ModbusSource", "sin conexión: %1")
                 : QCoreApplication::translate("orvelo::ModbusSource",
                                               "no se puede abrir el puerto serie: %1"))
                .arg(answer.detail));
    case Outcome::ConnectTimeout:
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::ModbusSource", "sin conexión en %1 ms").arg(ms));
    case Outcome::ResponseTimeout:
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::ModbusSource", "sin respuesta en %1 ms").arg(ms));
    case Outcome::Exception:
        return ReadResult::fault(
            QCoreApplication::translate("orvelo::ModbusSource",
                                        "el equipo responde con la excepción %1 (%2)")
                .arg(QString::number(answer.exceptionCode),
                     modbusExceptionText(answer.exceptionCode)));
    case Outcome::OtherError:
        break;
    }
    // OtherError, and any outcome not listed, is reported with the transport's own detail text.
    return ReadResult::fault(answer.detail);
}

QString modbusExceptionText(int code) {
    switch (code) {
    case 1:
        return QCoreApplication::translate("orvelo::ModbusSource", "función no admitida");
    case 2:
        return QCoreApplication::translate("orvelo::ModbusSource",
                                           "dirección de registro no válida");
    case 3:
        return QCoreApplication::translate("orvelo::ModbusSource", "valor no válido");
    case 4:
        return QCoreApplication::translate("orvelo::ModbusSource", "falla del equipo");
    case 5:
        return QCoreApplication::translate("orvelo::ModbusSource", "petición aceptada, en proceso");
    case 6:
        return QCoreApplication::translate("orvelo::ModbusSource", "equipo ocupado");
    case 10:
        return QCoreApplication::translate("orvelo::ModbusSource", "pasarela sin camino");
    case 11:
        return QCoreApplication::translate("orvelo::ModbusSource",
                                           "el equipo detrás de la pasarela no responde");
    default:
        // Codes not listed, such as 7, 8 or 9, read as unknown.
        return QCoreApplication::translate("orvelo::ModbusSource", "código desconocido");
    }
}

} // namespace orvelo
