#include "trend/seriallink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo {

namespace {

constexpr int kDefaultRetryMs = 3000;

// Every link of the process, for the exits (GUI thread only).
QList<SerialLink *> &allLinks() {
    static QList<SerialLink *> links;
    return links;
}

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

// A program's name as a lock file or the system gives it, fit to show: one line, at most 32
// characters, control characters replaced.
QString programName(QByteArrayView text) {
    if (const qsizetype end = text.indexOf('\n'); end >= 0)
        text = text.first(end);
    QString name;
    for (const QChar c : QString::fromUtf8(text.trimmed()).left(32))
        name += c.isPrint() ? c : QChar(u'?');
    return name;
}

// At most a few hundred bytes of a small file in a folder anyone may write to: no link is
// followed, no FIFO waited on.
QByteArray readSmallFile(const QString &path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes = QByteArray(buffer, n);
    }
    ::close(fd);
    return bytes;
}

// The lock file of `device` if there is one, in the folders where Qt's serial port and other
// programs put them ("/dev/ttyS0" locks as LCK..ttyS0, "/tmp/a/tty" as LCK.._tmp_a_tty).
QString lockFileOf(const QString &device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("LCK.."));
    for (const QString &dir :
         {QStringLiteral("/var/lock"), QStringLiteral("/etc/locks"),
          QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"),
          QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/var/lock/lockdev"),
          QStringLiteral("/run/lock"), QDir::tempPath()}) {
        const QString path = dir + QLatin1Char('/') + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// The running process that holds the lock file of `device`, named by the file or else by the
// system.
std::optional<LockOwner> lockOwner(const QString &device) {
    const QString path = lockFileOf(device);
    if (path.isEmpty())
        return std::nullopt;
    std::optional<LockOwner> owner = parseLockFile(readSmallFile(path));
    if (!owner || owner->pid > INT_MAX)
        return std::nullopt;
    if (::kill(pid_t(owner->pid), 0) != 0 && errno != EPERM)
        return std::nullopt; // a lock file left behind
    if (owner->program.isEmpty())
        owner->program =
            programName(readSmallFile(QStringLiteral("/proc/%1/comm").arg(owner->pid)));
    return owner;
}

// The system's error number for opening `device` now; 0 when it opens.
int openError(const QString &device) {
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

std::optional<LockOwner> parseLockFile(QByteArrayView content) {
    const qsizetype end = content.indexOf('\n');
    bool ok = false;
    const qint64 pid = content.first(end < 0 ? content.size() : end).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return LockOwner{pid, end < 0 ? QString() : programName(content.sliced(end + 1))};
}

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

SerialLink::SerialLink(QObject *parent) : QObject(parent), m_serial(new QSerialPort(this)) {
    allLinks().append(this);
    connect(m_serial, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this, &SerialLink::onError);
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
    allLinks().removeOne(this);
}

void SerialLink::closeAllPorts() {
    for (SerialLink *link : allLinks())
        if (link->m_serial->isOpen())
            link->m_serial->close();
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
    return tr("Puerto serie %1 (%2)").arg(m_port).arg(m_device);
}

void SerialLink::setPortOpen(bool open) {
    if (!open) {
        m_wanted = false;
        m_retry->stop();
        m_quiet->stop();
        if (m_serial->isOpen())
            m_serial->close();
        m_health.recover(portLabel() + tr(": cerrado"));
        return;
    }
    if (m_wanted)
        return;
    m_wanted = true;
    m_device = m_givenDevice.isEmpty() ? deviceForPort(m_port) : m_givenDevice;
    if (!tryOpen())
        m_retry->start();
}

bool SerialLink::tryOpen() {
    const auto settings = parseCommSettings(m_settings);
    if (!settings) {
        // A wrong settings text will not mend itself: no retries.
        m_retry->stop();
        m_wanted = false;
        m_health.fail(portLabel() + tr(": configuración no válida \"%1\"").arg(m_settings),
                      tr("No se puede abrir el %1: la configuración \"%2\" no es válida.")
                          .arg(portLabel(), m_settings));
        return false;
    }
    m_serial->setPortName(m_device);
    m_serial->setBaudRate(settings->baud);
    m_serial->setParity(settings->parity);
    m_serial->setDataBits(settings->dataBits);
    m_serial->setStopBits(settings->stopBits);
    m_serial->setFlowControl(flowControl(m_handshaking));
    m_serial->setReadBufferSize(m_framer.capacity());
    m_serial->open(QIODevice::ReadWrite);
    return reportOpen();
}

// The outcome of opening m_serial, for the status line and the operator.
bool SerialLink::reportOpen() {
    const QString retry = tr(". Reintento cada %1 s").arg(m_retry->interval() / 1000.0);
    if (!m_serial->isOpen()) {
        QString reason = m_serial->errorString();
        QString advice;
        // Qt reports a port in use (a running program's lock file, or the device held in
        // exclusive mode: EBUSY) as a permission error too: tell them apart.
        if (m_serial->error() == QSerialPort::PermissionError) {
            const std::optional<LockOwner> owner = lockOwner(m_device);
            const int error = owner ? EBUSY : openError(m_device);
            if (error == EBUSY) {
                reason = tr("en uso por otro programa");
                if (owner)
                    reason += owner->program.isEmpty()
                                  ? tr(" (PID %1)").arg(owner->pid)
                                  : tr(" (%1, PID %2)").arg(owner->program).arg(owner->pid);
                advice = tr("\n\nCierre el programa que lo usa o configure otro puerto.");
            } else if (error == EACCES || error == EPERM) {
                advice = tr("\n\nEl usuario no tiene permiso para usar el puerto: "
                            "agréguelo al grupo dialout (sudo usermod -aG dialout "
                            "$USER) y vuelva a iniciar la sesión.");
            }
        }
        const QString message =
            tr("No se puede abrir el %1: %2.").arg(portLabel(), reason) + advice +
            tr("\n\nEl programa sigue funcionando y vuelve a intentarlo cada pocos "
               "segundos.");
        m_serial->clearError();
        m_health.fail(portLabel() + tr(": no se puede abrir: ") + reason + retry, message);
        return false;
    }
    // DTR only exists once the port is open; a pty has none and says so, which is harmless.
    m_serial->setDataTerminalReady(m_dtr);
    m_serial->clearError();
    m_dropQueued = false;
    m_health.recover(portLabel() + tr(": abierto, ") + m_settings);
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
    const QString retry = tr(". Reintento cada %1 s").arg(m_retry->interval() / 1000.0);
    m_health.fail(portLabel() + tr(": perdido: ") + reason + retry,
                  tr("Se perdió el %1: %2.\n\nEl programa sigue funcionando y vuelve a "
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
    link.setPortOpen(true);
}

} // namespace orvelo
