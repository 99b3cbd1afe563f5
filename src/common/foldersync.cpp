/*
 * Opens the folder that holds a path when constructed, keeping why that failed, and fsyncs that
 * descriptor on sync(). The descriptor stays open until destruction, so sync() can run after the
 * rename.
 */
#include "common/foldersync.h"

#include "common/filekind.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvelo {

FolderSync::FolderSync(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    // "log.txt" -> ".", "/log.txt" -> "/", "/var/x/log.txt" -> "/var/x".
    m_folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    m_fd = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        m_problem =
            QCoreApplication::translate("orvelo::FolderSync", "no se puede abrir la carpeta %1: %2")
                .arg(QFile::decodeName(m_folder), systemReason(errno));
}

FolderSync::~FolderSync() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FolderSync::sync() {
    // A folder that could not be opened gives the same reason on every sync().
    if (m_fd < 0)
        return m_problem;
    // EINVAL: a file system that cannot sync a folder at all; there is nothing more to do.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return QCoreApplication::translate("orvelo::FolderSync",
                                           "no se puede sincronizar con el disco la carpeta %1: %2")
            .arg(QFile::decodeName(m_folder), systemReason(errno));
    return {};
}

} // namespace orvelo
