/*
 * Stores the set-point band as a short text of "min=" and "max=" lines. setPointsText and
 * parseSetPoints are the two halves of that format. readSetPoints does one bounded read before
 * parsing. writeSetPoints writes setPointsText's output to a new sibling file, flushes it, renames
 * it over the target and then syncs the folder.
 */
#include "station/statefile.h"

#include "common/filekind.h"
#include "common/foldersync.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo {

namespace {

// Cap on the file's size; the read asks for one byte more, so a longer file is reported as too
// long instead of being cut silently.
constexpr qsizetype kMaxStateBytes = 256;

} // namespace

QByteArray setPointsText(Band band) {
    return "min=" + QByteArray::number(band.min) + "\nmax=" + QByteArray::number(band.max) + "\n";
}

std::optional<Band> parseSetPoints(const QByteArray &text, QString *problem) {
    // A non-empty text that does not end in a newline was cut short. An empty text passes here and
    // is refused below for its missing keys.
    if (!text.isEmpty() && !text.endsWith('\n')) {
        *problem = QCoreApplication::translate(
            "orvelo::StateFile", "la última línea no termina: el fichero está cortado");
        return std::nullopt;
    }
    std::optional<int> min, max;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        bool ok = false;
        // This is parsed before eq is checked: with no '=', eq is -1, mid(0) takes the whole line,
        // and the check below refuses the line anyway.
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        const QByteArray key = line.left(eq).trimmed();
        // A repeated key is refused: with "min=1\nmin=2", the second line fails because min
        // already holds a value.
        if (eq < 0 || !ok || (key != "min" && key != "max") || (key == "min" ? min : max)) {
            *problem = QCoreApplication::translate("orvelo::StateFile", "línea no válida «%1»")
                           .arg(QString::fromUtf8(line.left(40)));
            return std::nullopt;
        }
        (key == "min" ? min : max) = value;
    }
    // When both keys are missing, only min is named.
    if (!min || !max) {
        *problem = QCoreApplication::translate("orvelo::StateFile", "falta %1")
                       .arg(min ? QStringLiteral("max") : QStringLiteral("min"));
        return std::nullopt;
    }
    // Said in the journal: the operator's words in the language installed.
    if (const QString why = Band::shownRefusal(*min, *max); !why.isEmpty()) {
        *problem = why;
        return std::nullopt;
    }
    return Band{*min, *max};
}

std::optional<Band> readSetPoints(const QString &path, QString *problem) {
    // Non-blocking: a FIFO put there must not hold the start for good.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        *problem = statted ? notRegularFileReason(st.st_mode) : systemReason(errno);
        ::close(fd);
        return std::nullopt;
    }
    // With 257 bytes read for a 256-byte cap, n > kMaxStateBytes holds and the file is refused.
    QByteArray text(kMaxStateBytes + 1, Qt::Uninitialized);
    const ssize_t n = ::read(fd, text.data(), static_cast<size_t>(text.size()));
    // errno is saved before close, which can overwrite it.
    const int readError = errno;
    ::close(fd);
    if (n < 0) {
        *problem = QString::fromLocal8Bit(std::strerror(readError));
        return std::nullopt;
    }
    if (n > kMaxStateBytes) {
        *problem =
            QCoreApplication::translate("orvelo::StateFile", "más de %1 bytes").arg(kMaxStateBytes);
        return std::nullopt;
    }
    text.truncate(n);
    return parseSetPoints(text, problem);
}

QString writeSetPoints(const QString &path, Band band) {
    // A new file beside the old one, renamed over it: rename replaces a link at path instead
    // of writing through it.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    FolderSync folder(target);
    if (!folder.problem().isEmpty())
        return folder.problem();
    ::unlink(temporary.constData());
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray text = setPointsText(band);
    const bool written =
        ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size() &&
        ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        // If the write or fsync failed, the errno saved just after them is reported; otherwise
        // rename failed and its own errno is current.
        const QString reason = QString::fromLocal8Bit(std::strerror(written ? errno : error));
        ::unlink(temporary.constData());
        return reason;
    }
    // The rename is only durable once the folder is synced, so the folder's reason, empty or not,
    // becomes the result.
    return folder.sync();
}

} // namespace orvelo
