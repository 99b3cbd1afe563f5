#include "history/pathbytes.h"

#include "common/filekind.h"
#include "common/foldersync.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo::history {

namespace {

struct FolderAndName {
    QByteArray folder;
    QByteArray name;
};

FolderAndName split(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// `path` made absolute, without "." or ".." or repeated slashes, by its text alone.
QByteArray cleanAbsolute(const QByteArray &path) {
    QByteArray whole = path;
    if (!whole.startsWith('/')) {
        char *here = ::getcwd(nullptr, 0);
        whole = QByteArray(here ? here : "") + '/' + whole;
        std::free(here);
    }
    QByteArrayList kept;
    for (const QByteArray &part : whole.split('/')) {
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!part.isEmpty() && part != ".") {
            kept += part;
        }
    }
    return '/' + kept.join('/');
}

// The folder as the system resolves it (links, "..", "./") and the name; by its text when the
// folder is not there.
QByteArray realFolderAndName(const QByteArray &path) {
    const FolderAndName parts = split(path);
    char *real = ::realpath(parts.folder.constData(), nullptr);
    if (!real)
        return cleanAbsolute(path);
    QByteArray out(real);
    std::free(real);
    if (!out.endsWith('/'))
        out += '/';
    return out + parts.name;
}

} // namespace

bool isFolder(const QByteArray &path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString outputRefusal(const QByteArray &path) {
    const QByteArray name = split(path).name;
    if (name.isEmpty() || name == "." || name == "..")
        return QCoreApplication::translate("orvelo::history::Files", "no nombra un archivo");
    struct stat st {};
    // Nothing there yet is fine; a folder that is not there is said when the file is made.
    if (::lstat(path.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return notRegularFileReason(st.st_mode);
}

bool sameFile(const QByteArray &a, const QByteArray &b) {
    struct stat sa {
    }, sb{};
    if (::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return realFolderAndName(a) == realFolderAndName(b);
}

bool fileOfFolder(const QByteArray &path, const QByteArray &folder) {
    struct stat home {
    }, parent{}, file{};
    if (::stat(folder.constData(), &home) != 0 || !S_ISDIR(home.st_mode))
        return false;
    const auto same = [](const struct stat &a, const struct stat &b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    if (::stat(split(path).folder.constData(), &parent) == 0 && same(parent, home))
        return true;
    // Elsewhere, but perhaps another name of one of its files.
    if (::lstat(path.constData(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_nlink < 2 ||
        file.st_dev != home.st_dev)
        return false;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *e = ::readdir(dir)) {
        struct stat entry {};
        if (::fstatat(::dirfd(dir), e->d_name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            same(entry, file)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

ReplacingFile::ReplacingFile(QByteArray path) : m_path(std::move(path)) {}

ReplacingFile::~ReplacingFile() {
    if (m_temporary.isEmpty())
        return;
    m_file.close();
    ::unlink(m_temporary.constData());
}

QString ReplacingFile::failure(const QString &what, int error) const {
    return QStringLiteral("%1 %2: %3").arg(what, QFile::decodeName(m_path), systemReason(error));
}

QString ReplacingFile::open() {
    const QString cannot =
        QCoreApplication::translate("orvelo::history::Files", "no se puede crear");
    if (const QString refusal = outputRefusal(m_path); !refusal.isEmpty())
        return QStringLiteral("%1 %2: %3").arg(cannot, QFile::decodeName(m_path), refusal);
    // A file its owner made read-only stays as it is, as an editor would leave it: by its mode,
    // since access() lets root through. One of another user's that we may not write stays too.
    struct stat st {};
    const bool exists = ::stat(m_path.constData(), &st) == 0;
    const QString cannotWrite =
        QCoreApplication::translate("orvelo::history::Files", "no se puede escribir");
    if (exists && !(st.st_mode & S_IWUSR))
        return QStringLiteral("%1 %2: %3")
            .arg(cannotWrite, QFile::decodeName(m_path),
                 QCoreApplication::translate("orvelo::history::Files", "es de solo lectura"));
    if (exists && ::access(m_path.constData(), W_OK) != 0)
        return failure(cannotWrite, errno);

    const FolderAndName parts = split(m_path);
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray tag =
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        // Hidden, so that a job taking every *.csv of the folder does not take it half made.
        m_temporary = parts.folder + "/." + parts.name.left(200) + '.' + tag;
        fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            m_temporary.clear();
            return failure(cannot, error);
        }
    }
    if (fd < 0) {
        m_temporary.clear();
        return failure(cannot, EEXIST);
    }
    if (exists)
        ::fchmod(fd, st.st_mode & 07777); // the file it replaces keeps its mode
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("%1 %2: %3")
            .arg(cannot, QFile::decodeName(m_path), m_file.errorString());
    }
    return {};
}

QString ReplacingFile::commit() {
    const QString cannot =
        QCoreApplication::translate("orvelo::history::Files", "no se puede escribir");
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return QStringLiteral("%1 %2: %3")
            .arg(cannot, QFile::decodeName(m_path), m_file.errorString());
    if (::fsync(m_file.handle()) != 0)
        return failure(cannot, errno);
    m_file.close();
    // Looked at again at the last moment: a FIFO or device put there meanwhile stays.
    if (const QString refusal = outputRefusal(m_path); !refusal.isEmpty())
        return QStringLiteral("%1 %2: %3").arg(cannot, QFile::decodeName(m_path), refusal);
    FolderSync folder(m_path);
    if (!folder.problem().isEmpty())
        return folder.problem();
    if (::rename(m_temporary.constData(), m_path.constData()) != 0)
        return failure(cannot, errno);
    m_temporary.clear();
    return folder.sync();
}

} // namespace orvelo::history
