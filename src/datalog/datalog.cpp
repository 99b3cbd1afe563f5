#include "datalog.h"

#include "logline.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo {

namespace {

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

DataLog::DataLog(const QString &folder, int keepDays, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)), m_keepDays(keepDays) {
    connect(&m_health, &FailureReporter::statusChanged, this, &DataLog::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &DataLog::failed);
    m_health.recover(
        QStringLiteral("Registro de datos: %1").arg(QDir::toNativeSeparators(m_folder)));
}

DataLog::~DataLog() {
    closeFile();
}

QString DataLog::pathOf(QDate day) const {
    return m_folder + QLatin1Char('/') + logFileName(day);
}

QString DataLog::currentPath() const {
    return m_fd >= 0 ? pathOf(m_day) : QString();
}

void DataLog::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString DataLog::openDay(QDate day) {
    closeFile();
    const QByteArray path = QFile::encodeName(pathOf(day));
    const int fd = ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return reasonOf(errno);
    m_fd = fd;
    m_day = day;

    // A new file starts with the header; a file whose last line was cut short (a crash in
    // the middle of a write) gets that line ended, so that the next line stands on its own.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const QString reason = reasonOf(errno);
        closeFile();
        return reason;
    }
    QByteArray lead;
    if (st.st_size == 0) {
        lead = logHeader();
    } else {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) != 1)
            last = '\n';
        if (last != '\n')
            lead = "\n";
    }
    if (!lead.isEmpty()) {
        const QString reason = writeWhole(lead);
        if (!reason.isEmpty()) {
            closeFile();
            return reason;
        }
    }
    removeExpired(day);
    return {};
}

QString DataLog::writeWhole(const QByteArray &bytes) {
    // Either the whole of `bytes` reaches the file or none of it stays there: a short write
    // (full disk, file size limit) is cut back off.
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return reasonOf(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Should the cut fail as well, the next open ends the broken line.
            if (done > 0)
                (void)!::ftruncate(m_fd, st.st_size);
            return reasonOf(error);
        }
        done += n;
    }
    return {};
}

void DataLog::append(const CycleRecord &record) {
    const QDate day = record.timeUtc.toUTC().date();
    QString reason;
    QString path = pathOf(day);
    if (m_fd < 0 || day != m_day)
        reason = openDay(day);
    if (reason.isEmpty()) {
        reason = writeWhole(logLine(record));
        if (!reason.isEmpty())
            closeFile(); // reopened, and the file's end checked again, at the next record
    }

    const QString shown = QDir::toNativeSeparators(path);
    if (reason.isEmpty()) {
        const bool wasFailing = m_health.failing();
        m_health.recover(QStringLiteral("Registro de datos: %1").arg(shown));
        if (wasFailing)
            emit recovered();
        return;
    }
    m_health.fail(
        QStringLiteral("Registro de datos: no se puede escribir %1: %2. Se reintenta en cada ciclo")
            .arg(shown, reason),
        QStringLiteral("No se puede escribir el registro de datos %1: %2.\n\nEl control sigue "
                       "funcionando; el registro se reanuda solo cuando se pueda escribir de "
                       "nuevo.")
            .arg(shown, reason));
}

void DataLog::removeExpired(QDate today) {
    const QDir dir(m_folder);
    // Unfiltered: a name filter is a wildcard, and wildcards are matched with regular
    // expressions; the list is filtered by name below.
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : expiredLogFiles(names, today, m_keepDays))
        QFile::remove(dir.filePath(name));
}

} // namespace orvelo
