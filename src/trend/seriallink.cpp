#include "seriallink.h"

#include <QThread>
#include <QTimer>

namespace orvelo {

namespace {

constexpr int kDefaultRetryMs = 3000;

std::optional<QSerialPort::Parity> parityFromLetter(const QString &letter) {
    const QString l = letter.toLower();
    if (l == QLatin1String("n"))
        return QSerialPort::NoParity;
    if (l == QLatin1String("e"))
        return QSerialPort::EvenParity;
    if (l == QLatin1String("o"))
        return QSerialPort::OddParity;
    if (l == QLatin1String("m"))
        return QSerialPort::MarkParity;
    if (l == QLatin1String("s"))
        return QSerialPort::SpaceParity;
    return std::nullopt;
}

QSerialPort::FlowControl flowControl(qint32 handshaking) {
    return handshaking == 0   ? QSerialPort::NoFlowControl
           : handshaking == 1 ? QSerialPort::SoftwareControl
                              : QSerialPort::HardwareControl;
}

// What a port is opened with; an opened-ahead port is kept only if the set-up still says this.
struct LineSetUp {
    QString device;
    CommSettings line;
    QSerialPort::FlowControl flow;
    qint64 bufferSize;

    friend bool operator==(const LineSetUp &, const LineSetUp &) = default;

    void applyTo(QSerialPort &port) const {
        port.setPortName(device);
        port.setBaudRate(line.baud);
        port.setParity(line.parity);
        port.setDataBits(line.dataBits);
        port.setStopBits(line.stopBits);
        port.setFlowControl(flow);
        port.setReadBufferSize(bufferSize);
    }
};

} // namespace

struct SerialLink::Ahead {
    LineSetUp setUp;
    std::unique_ptr<QThread> thread;
    QSerialPort *port = nullptr; // set by the thread; read once it has ended
};

std::optional<CommSettings> parseCommSettings(const QString &text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    CommSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const auto parity = parityFromLetter(parts[1].trimmed());
    if (!parity)
        return std::nullopt;
    s.parity = *parity;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

QString deviceForPort(int port) {
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

SerialLink::SerialLink(QObject *parent) : QObject(parent) {
    attach(new QSerialPort);
    m_retry = new QTimer(this);
    m_retry->setInterval(kDefaultRetryMs);
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setTimerType(Qt::PreciseTimer);
    m_clock.start();

    connect(&m_health, &FailureReporter::statusChanged, this, &SerialLink::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &SerialLink::failed);
    connect(m_quiet, &QTimer::timeout, this, &SerialLink::onQuietTimeout);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (tryOpen())
            m_retry->stop();
    });
}

SerialLink::~SerialLink() {
    // A helper thread still opening must not outlive the link; its port closes with it.
    delete takeAhead();
}

void SerialLink::attach(QSerialPort *port) {
    delete m_serial;
    m_serial = port;
    m_serial->setParent(this);
    connect(m_serial, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

void SerialLink::setInBufferSize(qint16 bytes) {
    m_framer = ReceiveFramer(m_framer.quietMs(), qMax<qsizetype>(1, bytes));
}

void SerialLink::setInputLen(qint16 length) {
    // Input always returns the whole buffer; the windows ask for nothing else.
    Q_ASSERT(length == 0);
    m_inputLen = length;
}

void SerialLink::setRetryInterval(int ms) {
    m_retry->setInterval(ms);
}

void SerialLink::setQuietTime(int ms) {
    m_framer = ReceiveFramer(ms, m_framer.capacity());
}

QString SerialLink::portLabel() const {
    return QStringLiteral("Puerto serie %1 (%2)").arg(m_port).arg(m_device);
}

void SerialLink::setPortOpen(bool open) {
    if (!open) {
        m_wanted = false;
        m_retry->stop();
        m_quiet->stop();
        if (m_serial->isOpen())
            m_serial->close();
        m_health.recover(portLabel() + QStringLiteral(": cerrado"));
        return;
    }
    if (m_wanted)
        return;
    m_wanted = true;
    m_device = m_givenDevice.isEmpty() ? deviceForPort(m_port) : m_givenDevice;
    bool opened = false;
    if (QSerialPort *port = takeAhead()) {
        attach(port);
        opened = reportOpen();
    } else {
        opened = tryOpen();
    }
    if (!opened)
        m_retry->start();
}

void SerialLink::openAhead() {
    const auto line = parseCommSettings(m_settings);
    if (m_wanted || m_ahead || !line)
        return; // an invalid text is reported by setPortOpen
    auto ahead = std::make_unique<Ahead>();
    ahead->setUp = {m_givenDevice.isEmpty() ? deviceForPort(m_port) : m_givenDevice, *line,
                    flowControl(m_handshaking), m_framer.capacity()};
    Ahead *state = ahead.get();
    QThread *home = thread();
    ahead->thread.reset(QThread::create([state, home] {
        auto *port = new QSerialPort;
        state->setUp.applyTo(*port);
        port->open(QIODevice::ReadWrite);
        // Its notifiers go along: they watch the line from the owner's event loop on, and what
        // arrives before stays in the device until then.
        port->moveToThread(home);
        state->port = port;
    }));
    ahead->thread->start();
    m_ahead = std::move(ahead);
}

QSerialPort *SerialLink::takeAhead() {
    if (!m_ahead)
        return nullptr;
    const std::unique_ptr<Ahead> ahead = std::move(m_ahead);
    ahead->thread->wait();
    const auto line = parseCommSettings(m_settings);
    const bool same = line && ahead->setUp == LineSetUp{m_device, *line, flowControl(m_handshaking),
                                                        m_framer.capacity()};
    if (!same) {
        delete ahead->port;
        return nullptr;
    }
    return ahead->port;
}

bool SerialLink::tryOpen() {
    const auto settings = parseCommSettings(m_settings);
    if (!settings) {
        // A wrong settings text will not mend itself: no retries.
        m_retry->stop();
        m_wanted = false;
        m_health.fail(
            portLabel() + QStringLiteral(": configuración no válida \"%1\"").arg(m_settings),
            QStringLiteral("No se puede abrir el %1: la configuración \"%2\" no es válida.")
                .arg(portLabel(), m_settings));
        return false;
    }
    LineSetUp{m_device, *settings, flowControl(m_handshaking), m_framer.capacity()}.applyTo(
        *m_serial);
    m_serial->open(QIODevice::ReadWrite);
    return reportOpen();
}

// The outcome of opening m_serial, for the status line and the operator.
bool SerialLink::reportOpen() {
    const QString retry = QStringLiteral(". Reintento cada %1 s").arg(m_retry->interval() / 1000.0);
    if (!m_serial->isOpen()) {
        const QString reason = m_serial->errorString();
        QString message = QStringLiteral("No se puede abrir el %1: %2.").arg(portLabel(), reason);
        if (m_serial->error() == QSerialPort::PermissionError)
            message += QStringLiteral("\n\nEl usuario no tiene permiso para usar el puerto: "
                                      "agréguelo al grupo dialout (sudo usermod -aG dialout "
                                      "$USER) y vuelva a iniciar la sesión.");
        message += QStringLiteral("\n\nEl programa sigue funcionando y vuelve a intentarlo "
                                  "cada pocos segundos.");
        m_serial->clearError();
        m_health.fail(portLabel() + QStringLiteral(": no se puede abrir: ") + reason + retry,
                      message);
        return false;
    }
    // DTR only exists once the port is open; a pty has none and says so, which is harmless.
    m_serial->setDataTerminalReady(m_dtr);
    m_serial->clearError();
    m_dropQueued = false;
    m_health.recover(portLabel() + QStringLiteral(": abierto, ") + m_settings);
    return true;
}

void SerialLink::onError(QSerialPort::SerialPortError error) {
    // Only a vanished device counts; other reports (DTR on a pty, timeouts) are not fatal.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_serial->isOpen() || m_dropQueued)
        return;
    // Left open, the port repeats the error in a busy loop. Close it once the port's own
    // handler has returned.
    m_dropQueued = true;
    QMetaObject::invokeMethod(this, &SerialLink::dropPort, Qt::QueuedConnection);
}

void SerialLink::dropPort() {
    m_dropQueued = false;
    if (!m_serial->isOpen())
        return;
    const QString reason = m_serial->errorString();
    m_serial->close();
    m_serial->clearError();
    const QString retry = QStringLiteral(". Reintento cada %1 s").arg(m_retry->interval() / 1000.0);
    m_health.fail(portLabel() + QStringLiteral(": perdido: ") + reason + retry,
                  QStringLiteral("Se perdió el %1: %2.\n\nEl programa sigue funcionando y vuelve a "
                                 "abrirlo cuando el puerto esté de nuevo disponible.")
                      .arg(portLabel(), reason));
    if (m_wanted)
        m_retry->start();
}

bool SerialLink::Output(const QByteArray &text) {
    if (!m_serial->isOpen())
        return false;
    return m_serial->write(text) == text.size();
}

QByteArray SerialLink::Input() {
    QByteArray bytes = m_framer.take();
    if (m_nullDiscard)
        bytes.replace('\0', QByteArrayView());
    return bytes;
}

void SerialLink::onReadyRead() {
    m_framer.append(m_serial->readAll(), m_clock.elapsed());
    m_quiet->start(static_cast<int>(qMax<qint64>(0, m_framer.deadline() - m_clock.elapsed())));
}

void SerialLink::onQuietTimeout() {
    const qint64 now = m_clock.elapsed();
    if (!m_framer.complete(now)) {
        if (m_framer.deadline() >= 0)
            m_quiet->start(static_cast<int>(m_framer.deadline() - now));
        return;
    }
    if (m_rThreshold > 0 && m_framer.pending() >= m_rThreshold)
        emit OnComm();
}

void setUpTelemetryPort(SerialLink &link, const QString &device) {
    configureTelemetryPort(link, device);
    link.setPortOpen(true);
}

void configureTelemetryPort(SerialLink &link, const QString &device) {
    link.setCommPort(1);
    link.setDevice(device);
    link.setInBufferSize(1024);
    link.setInputLen(0);
    link.setSettings(QStringLiteral("9600,n,8,1"));
    link.setRThreshold(1);
    link.setSThreshold(1);
    link.setHandshaking(0);
    link.setDTREnable(false);
    link.setNullDiscard(false);
}

} // namespace orvelo
