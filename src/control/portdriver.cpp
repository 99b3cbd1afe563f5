/*
 * Carries writes to the 8255 card's I/O addresses: a PortSpaceFile writes one byte at the file
 * offset equal to the address, opening the file on its first write, and the singleton PortDriver
 * passes each write to its backend and feeds the outcome to a FailureReporter, whose status and
 * failure signals it forwards. A success after failures restores the healthy status text, which
 * names the device and whether it is simulated.
 */
#include "portdriver.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvelo {

namespace {
QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}
} // namespace

PortSpaceFile::PortSpaceFile(QString path, bool create)
    : m_path(std::move(path)), m_create(create) {}

PortSpaceFile::~PortSpaceFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PortSpaceFile::simulated() const {
    // A regular file (or one still to be created) is the simulated card; a device is real.
    const QFileInfo info(m_path);
    // A path that does not exist yet counts as simulated.
    return !info.exists() || info.isFile();
}

QString PortSpaceFile::open() {
    int flags = O_WRONLY | O_CLOEXEC;
    if (m_create) {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder))
            return QStringLiteral("no se puede crear la carpeta %1").arg(folder);
        flags |= O_CREAT;
    }
    const QByteArray native = QFile::encodeName(m_path);
    // The 0644 mode only matters with O_CREAT, that is with create; without it a missing path
    // makes the open fail.
    m_fd = ::open(native.constData(), flags, 0644);
    if (m_fd < 0)
        return systemReason(errno);
    return {};
}

QString PortSpaceFile::write(quint16 address, quint8 value) {
    // A failed open leaves m_fd at -1, so every later write tries to open again.
    if (m_fd < 0) {
        const QString reason = open();
        if (!reason.isEmpty())
            return reason;
    }
    // pwrite puts the byte at the address as offset without moving the file position.
    const ssize_t n = ::pwrite(m_fd, &value, 1, static_cast<off_t>(address));
    if (n == 1)
        return {};
    return n < 0 ? systemReason(errno) : QStringLiteral("escritura incompleta");
}

PortDriver &PortDriver::instance() {
    static PortDriver driver;
    return driver;
}

PortDriver::PortDriver() {
    connect(&m_health, &FailureReporter::statusChanged, this, &PortDriver::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &PortDriver::failed);
}

void PortDriver::setBackend(std::unique_ptr<PortBackend> backend) {
    m_backend = std::move(backend);
    // A null backend leaves the status as it was; the next write then fails as unconfigured.
    if (m_backend)
        m_health.recover(healthyStatus());
}

QString PortDriver::healthyStatus() const {
    return m_backend->simulated()
               ? QStringLiteral("Tarjeta de E/S simulada: %1").arg(m_backend->device())
               : QStringLiteral("Tarjeta de E/S real: %1").arg(m_backend->device());
}

void PortDriver::write(quint16 address, quint8 value) {
    if (!m_backend) {
        m_health.fail(QStringLiteral("Tarjeta de E/S sin configurar"),
                      QStringLiteral("No hay tarjeta de E/S configurada: no se escribe la "
                                     "dirección 0x%1.")
                          .arg(QString::number(address, 16)));
        return;
    }
    const QString reason = m_backend->write(address, value);
    if (reason.isEmpty()) {
        // recover is called only while failing, so a run of successful writes does not reset the
        // status each time.
        if (m_health.failing())
            m_health.recover(healthyStatus());
        return;
    }
    const QString device = m_backend->device();
    m_health.fail(QStringLiteral("Error en la tarjeta de E/S %1: %2").arg(device, reason),
                  QStringLiteral("No se puede escribir en la tarjeta de E/S %1 "
                                 "(dirección 0x%2): %3")
                      .arg(device, QString::number(address, 16), reason));
}

void Out32(int address, int value) {
    PortDriver::instance().write(static_cast<quint16>(address), static_cast<quint8>(value));
}

} // namespace orvelo
