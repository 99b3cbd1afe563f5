/*
 * Gives the program one process-wide way to the 8255 card's four registers. PortBackend refuses
 * any address outside them; PortSpaceFile reads and writes single bytes of a file, or of
 * /dev/port, at the address as offset; IoPortCard uses the x86 port instructions once ioperm
 * grants them. openCard picks the backend, and PortDriver::instance() holds it, turning each
 * access's reason string into a write or read FailureReporter run and one status line. Access
 * refused to a real card at start is kept and reported again on later calls, never retried.
 */
#include "station/portdriver.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The port instructions exist only on x86; elsewhere the real card goes through /dev/port.
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/io.h>)
#define ORVELO_HAVE_IOPERM 1
#include <sys/io.h>
#else
#define ORVELO_HAVE_IOPERM 0
#endif

namespace orvelo {

namespace {
QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}
} // namespace

QString PortBackend::refusal(int address) const {
    // With base 0x104, addresses 0x104 to 0x107 pass; 0x108 is refused with that range named.
    if (address >= m_base && address < m_base + kCardRegisterCount)
        return {};
    return tr("la dirección %1 está fuera de la tarjeta (%2 a %3)")
        .arg(hexAddress(address), hexAddress(m_base), hexAddress(m_base + kCardRegisterCount - 1));
}

QString PortBackend::note() const {
    QStringList parts;
    // Each note's text is asked for at every call; empty ones are skipped and the rest joined with
    // "; ".
    for (const LaterText &part : m_note)
        if (const QString text = part.text(); !text.isEmpty())
            parts += text;
    return parts.join(QStringLiteral("; "));
}

QString PortBackend::write(int address, quint8 value) {
    const QString refused = refusal(address);
    // The refusal comes first, so writeByte and readByte only ever see addresses on the card.
    return refused.isEmpty() ? writeByte(address, value) : refused;
}

QString PortBackend::read(int address, quint8 &value) {
    const QString refused = refusal(address);
    return refused.isEmpty() ? readByte(address, value) : refused;
}

PortSpaceFile::PortSpaceFile(QString path, bool create, quint16 base)
    : PortBackend(base), m_path(std::move(path)), m_create(create) {}

PortSpaceFile::~PortSpaceFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PortSpaceFile::simulated() const {
    // A regular file (or one still to be created) is the simulated card; a device is real.
    const QFileInfo info(m_path);
    // A missing path counts as simulated because it is still to be created; /dev/port exists and
    // is not a regular file, so it counts as real.
    return !info.exists() || info.isFile();
}

QString PortSpaceFile::open() {
    // The descriptor stays open across calls once opened.
    if (m_fd >= 0)
        return {};
    // Set only for a real device at start, so a real card is never reopened later.
    if (!m_startFailure.isEmpty())
        return tr("%1 (se abre sólo al iniciar el programa)").arg(m_startFailure);
    int flags = O_RDWR | O_CLOEXEC;
    if (m_create) {
        const QString folder = QFileInfo(m_path).absolutePath();
        // The folder is made only for a file this backend may create.
        if (!QDir().mkpath(folder))
            return tr("no se puede crear la carpeta %1").arg(folder);
        flags |= O_CREAT;
    }
    const QByteArray native = QFile::encodeName(m_path);
    m_fd = ::open(native.constData(), flags, 0644);
    if (m_fd < 0)
        return systemReason(errno);
    return {};
}

QString PortSpaceFile::openAtStart() {
    const QString reason = open();
    // A simulated file's failure is not kept, so every later access tries open() again.
    if (!reason.isEmpty() && !simulated())
        m_startFailure = reason;
    return reason;
}

QString PortSpaceFile::writeByte(int address, quint8 value) {
    if (const QString reason = open(); !reason.isEmpty())
        return reason;
    // The address is the file offset: a port number on /dev/port, a byte position in a simulated
    // file. A return of 0 counts as an incomplete write.
    const ssize_t n = ::pwrite(m_fd, &value, 1, static_cast<off_t>(address));
    if (n == 1)
        return {};
    return tr("dirección %1: %2")
        .arg(hexAddress(address), n < 0 ? systemReason(errno) : tr("escritura incompleta"));
}

QString PortSpaceFile::readByte(int address, quint8 &value) {
    if (const QString reason = open(); !reason.isEmpty())
        return reason;
    const ssize_t n = ::pread(m_fd, &value, 1, static_cast<off_t>(address));
    if (n == 1)
        return {};
    // A simulated card shorter than the address has nothing there: no value is made up.
    return tr("dirección %1: %2")
        .arg(hexAddress(address),
             n < 0 ? systemReason(errno) : tr("fin del archivo, nada que leer"));
}

IoPortCard::IoPortCard(quint16 base) : PortBackend(base) {}

IoPortCard::~IoPortCard() {
#if ORVELO_HAVE_IOPERM
    // The ports are given back only when they were granted.
    if (m_granted)
        ::ioperm(base(), kCardRegisterCount, 0);
#endif
}

bool IoPortCard::available() {
#if ORVELO_HAVE_IOPERM
    // An empty range is refused with EINVAL by a kernel that has ioperm, and changes nothing;
    // a kernel built without it answers ENOSYS.
    return ::ioperm(0, 0, 0) == 0 || errno != ENOSYS;
#else
    return false;
#endif
}

QString IoPortCard::device() const {
    return tr("puertos %1 a %2")
        .arg(hexAddress(base()), hexAddress(base() + kCardRegisterCount - 1));
}

QString IoPortCard::openAtStart() {
    // Marks that the start attempt happened, so failure() can tell "never asked" from a refusal.
    m_asked = true;
#if ORVELO_HAVE_IOPERM
    // Asks for exactly the card's four ports from base.
    if (::ioperm(base(), kCardRegisterCount, 1) == 0) {
        m_granted = true;
        return {};
    }
    // errno is turned into text now, because failure() may be called much later.
    m_systemReason = systemReason(errno);
#endif
    return failure();
}

QString IoPortCard::failure() const {
    if (!m_asked)
        return tr("los puertos no se pidieron al iniciar");
#if ORVELO_HAVE_IOPERM
    return tr("ioperm: %1 (se piden sólo al iniciar el programa)").arg(m_systemReason);
#else
    return tr("este sistema no tiene ioperm");
#endif
}

QString IoPortCard::writeByte(int address, quint8 value) {
    // The port instructions need the grant, so none is run without it.
    if (!m_granted)
        return failure();
#if ORVELO_HAVE_IOPERM
    ::outb(value, static_cast<unsigned short>(address));
#else
    Q_UNUSED(address);
    Q_UNUSED(value);
#endif
    // outb reports nothing, so a granted write always counts as done.
    return {};
}

QString IoPortCard::readByte(int address, quint8 &value) {
    if (!m_granted)
        return failure();
#if ORVELO_HAVE_IOPERM
    value = ::inb(static_cast<unsigned short>(address));
#else
    Q_UNUSED(address);
    Q_UNUSED(value);
#endif
    return {};
}

std::unique_ptr<PortBackend> openCard(const QString &device, quint16 base, bool simulatedDevice) {
    // Port instructions only for /dev/port on a system with ioperm; anything else goes through
    // PortSpaceFile.
    if (device == kRealCardDevice && IoPortCard::available()) {
        auto card = std::make_unique<IoPortCard>(base);
        // The start result is not checked here: a failure shows up on the first write or read
        // through PortDriver.
        card->openAtStart();
        card->addNote(LaterText([] { return QStringLiteral("ioperm"); }));
        return card;
    }
    auto card = std::make_unique<PortSpaceFile>(device, simulatedDevice, base);
    card->openAtStart();
    // The note appears only when the real card was asked for and ioperm is missing.
    if (device == kRealCardDevice)
        card->addNote(LaterText([] {
            return QCoreApplication::translate("orvelo::PortSpaceFile",
                                               "sin ioperm en este sistema: por /dev/port");
        }));
    return card;
}

PortDriver &PortDriver::instance() {
    // Built on first use and shared by every caller, including cardAddress and Out32.
    static PortDriver driver;
    return driver;
}

PortDriver::PortDriver() {
    // The status line's text is chosen from both runs after each change (showStatus).
    for (FailureReporter *run : {&m_writes, &m_reads})
        connect(run, &FailureReporter::failed, this, &PortDriver::failed);
}

void PortDriver::setBackend(std::unique_ptr<PortBackend> backend) {
    m_backend = std::move(backend);
    // A null backend leaves the runs as they are; later calls then fail in unbound().
    if (m_backend) {
        // Both runs are reset to the healthy text naming the new device.
        m_reads.recover(healthyStatus());
        m_writes.recover(healthyStatus());
        showStatus();
    }
}

QString PortDriver::healthyStatus() const {
    const QString text = m_backend->simulated()
                             ? tr("Tarjeta de E/S simulada: %1").arg(m_backend->device())
                             : tr("Tarjeta de E/S real: %1").arg(m_backend->device());
    const QString note = m_backend->note();
    // For example "Tarjeta de E/S real: puertos 0x104 a 0x107 (ioperm)".
    return note.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, note);
}

void PortDriver::showStatus() {
    // A failing write matters most: it is the output.
    const QString text = m_writes.failing()  ? m_writes.statusText()
                         : m_reads.failing() ? m_reads.statusText()
                                             : m_writes.statusText();
    // statusChanged fires only when the text actually changes.
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(m_status);
}

bool PortDriver::unbound(FailureReporter &run, int address, bool writing) {
    if (m_backend)
        return false;
    // With no backend each access fails its own run, naming the address it could not reach.
    run.fail(tr("Tarjeta de E/S sin configurar"),
             (writing ? tr("No hay tarjeta de E/S configurada: no se escribe la dirección %1.")
                      : tr("No hay tarjeta de E/S configurada: no se lee la dirección %1."))
                 .arg(hexAddress(address)));
    showStatus();
    return true;
}

void PortDriver::account(FailureReporter &run, const QString &reason, const char *status,
                         const char *message) {
    if (reason.isEmpty()) {
        // Recovery happens only after a failure, so healthy accesses do not reset the run each
        // time.
        if (run.failing()) {
            run.recover(healthyStatus());
            showStatus();
        }
        return;
    }
    const QString device = m_backend->device();
    // status and message are untranslated sources marked by QT_TR_NOOP, translated here; %1 is the
    // device, %2 the backend's reason.
    run.fail(tr(status).arg(device, reason), tr(message).arg(device, reason));
    showStatus();
}

void PortDriver::write(int address, quint8 value) {
    if (unbound(m_writes, address, true))
        return;
    account(m_writes, m_backend->write(address, value),
            QT_TR_NOOP("Error en la tarjeta de E/S %1: %2"),
            QT_TR_NOOP("No se puede escribir en la tarjeta de E/S %1: %2"));
}

std::optional<quint8> PortDriver::read(int address) {
    if (unbound(m_reads, address, false))
        return std::nullopt;
    quint8 value = 0;
    // value is meaningful only when reason is empty.
    const QString reason = m_backend->read(address, value);
    account(m_reads, reason, QT_TR_NOOP("Error al leer la tarjeta de E/S %1: %2"),
            QT_TR_NOOP("No se puede leer la tarjeta de E/S %1: %2"));
    if (!reason.isEmpty())
        return std::nullopt;
    return value;
}

int cardAddress(CardRegister reg) {
    const PortBackend *card = PortDriver::instance().backend();
    // Without a backend the default base is used, so the address is still computed and the write
    // then fails in unbound().
    return registerAddress(card ? card->base() : kDefaultCardBase, reg);
}

void Out32(int address, int value) {
    // Only the low byte is written: 0x190 becomes 0x90.
    PortDriver::instance().write(address, static_cast<quint8>(value));
}

} // namespace orvelo
