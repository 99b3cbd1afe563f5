#pragma once

#include "datalog/logline.h"
#include "support/cyclerecords.h"
#include "support/filebytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Seconds since the epoch of an ISO time with Z.
inline qint64 utc(const char *iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

// The log line the controller writes for second t (nothing read: a fault line).
inline QByteArray lineAt(qint64 t, std::optional<double> reading, int output = 0) {
    return orvelo::logLine(
        cycleAt(QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate), reading, output));
}

// Writes the day files of [from, to) in `folder`, one line a second as `reading` says, the
// way the controller leaves them; `skipDay` days get no file.
inline void writeDays(const QString &folder, qint64 from, qint64 to,
                      const std::function<std::optional<double>(qint64)> &reading,
                      const std::function<bool(QDate)> &skipDay = {}) {
    QHash<QDate, QByteArray> files;
    for (qint64 t = from; t < to; ++t) {
        const QDate day = QDateTime::fromSecsSinceEpoch(t, Qt::UTC).date();
        if (skipDay && skipDay(day))
            continue;
        QByteArray &bytes = files[day];
        if (bytes.isEmpty())
            bytes = orvelo::logHeader();
        bytes += lineAt(t, reading(t));
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeAll(QDir(folder).filePath(orvelo::logFileName(it.key())), it.value());
}

// A folder in a temporary folder, named by bytes that need not be UTF-8 (which QTemporaryDir,
// going by QString, could not remove), with its files; gone with the object.
struct RawFolder {
    QTemporaryDir parent;
    QByteArray path;

    explicit RawFolder(const QByteArray &name)
        : path(QFile::encodeName(parent.path()) + '/' + name) {
        ::mkdir(path.constData(), 0755);
    }
    ~RawFolder() {
        if (DIR *d = ::opendir(path.constData())) {
            while (const dirent *e = ::readdir(d))
                ::unlink((path + '/' + e->d_name).constData());
            ::closedir(d);
        }
        ::rmdir(path.constData());
    }
    bool write(const QByteArray &name, const QByteArray &bytes) const {
        QFile file;
        return file.open(::open((path + '/' + name).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                         QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
               file.write(bytes) == bytes.size();
    }
    QByteArray read(const QByteArray &name) const {
        QFile file;
        if (!file.open(::open((path + '/' + name).constData(), O_RDONLY | O_CLOEXEC),
                       QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return "<missing>";
        return file.readAll();
    }
};
