/*
 * Puts file-system reasons into words: strerror's for errno values, and for stat modes the
 * system's words for a folder and translated ones, under "orvelo::FileKind", for the other kinds.
 */
#include "common/filekind.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orvelo {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegularFileReason(unsigned mode) {
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("orvelo::FileKind", "es una FIFO, no un archivo común");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("orvelo::FileKind",
                                           "es un dispositivo, no un archivo común");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("orvelo::FileKind", "es un socket, no un archivo común");
    // Only a mode read without following links (lstat) can be a symbolic link.
    if (S_ISLNK(mode))
        return QCoreApplication::translate("orvelo::FileKind",
                                           "es un enlace simbólico, que no se sigue");
    // Any other mode gets a generic reason.
    return QCoreApplication::translate("orvelo::FileKind", "no es un archivo común");
}

} // namespace orvelo
