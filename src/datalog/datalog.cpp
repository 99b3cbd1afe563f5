#include "datalog/datalog.h"

#include "common/filekind.h"
#include "datalog/logline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo {

namespace {

// In each sub-folder the log makes: the mark of the log's making. A sub-folder without it (the
// user's own, or one made before the log marked them) is never removed.
constexpr char kMadeByLog[] = ".orvelo-log";

// The log's files in one folder as the writer thread sees them: one day's file open at a time.
// A sub-folder (one per controller at the monitor) is made when missing, inside a folder that
// must be there, and is written only when it is a folder of this user, not a link to one; its
// file is closed after each line, since a plant of controllers would hold a descriptor each.
class LogFiles {
public:
    LogFiles(QString folder, int keepDays, bool subFolder)
        : m_folder(std::move(folder)), m_keepDays(keepDays), m_subFolder(subFolder) {}
    ~LogFiles() { close(); }
    LogFiles(const LogFiles &) = delete;
    LogFiles &operator=(const LogFiles &) = delete;

    QString pathOf(QDate day) const { return m_folder + QLatin1Char('/') + logFileName(day); }

    // Appends `line` whole to the day's file: empty on success, else the reason. Old files
    // are looked for at the first line of each of our days (`today`), not of each day's file:
    // lines of many days in turn cost no more.
    QString append(QDate day, const QByteArray &line, QDate today) {
        QString reason;
        if (m_fd < 0 || day != m_day)
            reason = open(day);
        if (reason.isEmpty()) {
            reason = writeWhole(line);
            if (!reason.isEmpty() || m_subFolder)
                close(); // reopened, and the file's end checked again, at the next line
        }
        if (reason.isEmpty() && today != m_cleaned) {
            m_cleaned = today;
            removeExpired(today);
        }
        return reason;
    }

    // Our day of the last line written here.
    QDate lastUsed() const { return m_cleaned; }

private:
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // The sub-folder, opened as this user's own folder, or the reason it is not.
    QString openSubFolder(int &dirFd) const {
        const QByteArray path = QFile::encodeName(m_folder);
        const bool made = ::mkdir(path.constData(), 0755) == 0;
        if (!made && errno != EEXIST)
            return systemReason(errno);
        dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd < 0)
            return errno == ELOOP || errno == ENOTDIR
                       ? QCoreApplication::translate("orvelo::DataLog", "%1 no es una carpeta")
                             .arg(m_folder)
                       : systemReason(errno);
        struct stat st {};
        if (::fstat(dirFd, &st) != 0 || st.st_uid != ::geteuid()) {
            const QString reason =
                QCoreApplication::translate("orvelo::DataLog",
                                            "la carpeta %1 es de otro usuario (uid %2)")
                    .arg(m_folder)
                    .arg(st.st_uid);
            ::close(dirFd);
            dirFd = -1;
            return reason;
        }
        // Unmarked, the folder is only kept longer than it need be.
        if (made) {
            const int mark = ::openat(dirFd, kMadeByLog,
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (mark >= 0)
                ::close(mark);
        }
        return {};
    }

    QString open(QDate day) {
        close();
        int dirFd = AT_FDCWD;
        if (m_subFolder) {
            if (const QString reason = openSubFolder(dirFd); !reason.isEmpty())
                return reason;
        }
        const QByteArray path = QFile::encodeName(m_subFolder ? logFileName(day) : pathOf(day));
        // In a folder others can write, tomorrow's file may already be there as a link (the
        // lines would go to its target) or a FIFO (the writes would block): no link is
        // followed, nothing waits at the open, and only a regular file of this user is taken.
        const int fd = ::openat(
            dirFd, path.constData(),
            O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        const int openError = errno;
        if (dirFd != AT_FDCWD)
            ::close(dirFd);
        if (fd < 0)
            return openError == ELOOP ? notRegularFileReason(S_IFLNK) : systemReason(openError);
        struct stat st {};
        QString refused;
        if (::fstat(fd, &st) != 0)
            refused = systemReason(errno);
        else if (!S_ISREG(st.st_mode))
            refused = notRegularFileReason(st.st_mode);
        else if (st.st_uid != ::geteuid())
            refused = QCoreApplication::translate("orvelo::DataLog",
                                                  "el archivo es de otro usuario (uid %1)")
                          .arg(st.st_uid);
        if (!refused.isEmpty()) {
            ::close(fd);
            return refused;
        }
        m_fd = fd;
        m_day = day;

        // A new file starts with the header; a file whose last line was cut short (a crash in
        // the middle of a write) gets that line ended, so that the next line stands on its own.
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
                close();
                return reason;
            }
        }
        return {};
    }

    QString writeWhole(const QByteArray &bytes) {
        // Either the whole of `bytes` reaches the file or none of it stays there: a short
        // write (full disk, file size limit) is cut back off.
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            return systemReason(errno);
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
                return systemReason(error);
            }
            done += n;
        }
        return {};
    }

    void removeExpired(QDate today) {
        if (m_keepDays <= 0)
            return; // all kept: no need to list the folder
        const QDir dir(m_folder);
        // Unfiltered: a name filter is a wildcard, and wildcards are matched with regular
        // expressions; the list is filtered by name below.
        const QStringList names = dir.entryList(QDir::Files);
        for (const QString &name : expiredLogFiles(names, today, m_keepDays))
            QFile::remove(dir.filePath(name));
    }

    QString m_folder;
    int m_keepDays;
    bool m_subFolder;
    int m_fd = -1;
    QDate m_day;
    QDate m_cleaned; // our day when the old files were last looked for
};

// Every name in the folder open at `dirFd`, hidden ones included.
QStringList entriesOf(int dirFd) {
    QStringList names;
    const int listed = ::dup(dirFd);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return names;
    }
    while (const dirent *entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names += QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

// A sub-folder the log made and no longer writes (its controller forgotten): its files past
// the days kept go as in a folder still written, counted back from `today` or, if sooner, from
// the day after the newest day the log has written (a clock set ahead for a moment removes
// nothing recent). Once nothing but the mark is left, the folder goes too. A link, another
// user's folder or one without the mark is left as it is.
void cleanLeftFolder(int parentFd, const QString &name, QDate today, int keepDays,
                     QDate newestWritten) {
    const QByteArray encoded = QFile::encodeName(name);
    const int dirFd =
        ::openat(parentFd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return;
    struct stat folder {};
    struct stat mark {};
    if (::fstat(dirFd, &folder) != 0 || folder.st_uid != ::geteuid() ||
        ::fstatat(dirFd, kMadeByLog, &mark, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(mark.st_mode) ||
        mark.st_uid != ::geteuid()) {
        ::close(dirFd);
        return;
    }
    QStringList left = entriesOf(dirFd);
    if (keepDays > 0)
        for (const QString &file : expiredLogFiles(left, today, keepDays, newestWritten))
            if (::unlinkat(dirFd, QFile::encodeName(file).constData(), 0) == 0)
                left.removeOne(file);
    struct stat there {};
    // Still the folder looked at, holding the mark alone.
    if (left == QStringList{QString::fromLatin1(kMadeByLog)} &&
        ::fstatat(parentFd, encoded.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        there.st_dev == folder.st_dev && there.st_ino == folder.st_ino &&
        ::unlinkat(dirFd, kMadeByLog, 0) == 0 &&
        ::unlinkat(parentFd, encoded.constData(), AT_REMOVEDIR) != 0) {
        // Something came into it meanwhile: it stays, and stays the log's.
        const int again =
            ::openat(dirFd, kMadeByLog, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (again >= 0)
            ::close(again);
    }
    ::close(dirFd);
}

// Each sub-folder of `folder` that the log made and does not hold open (`held`) is cleaned.
void cleanLeftFolders(const QString &folder,
                      const std::map<QString, std::unique_ptr<LogFiles>> &held, QDate today,
                      int keepDays, QDate newestWritten) {
    const int parentFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    for (const QString &name : entriesOf(parentFd))
        if (!name.startsWith(QLatin1Char('.')) && !held.contains(name))
            cleanLeftFolder(parentFd, name, today, keepDays, newestWritten);
    ::close(parentFd);
}

} // namespace

// What the writer made of one line.
struct DataLog::Outcome {
    QString subFolder;
    QDate day;
    QString reason; // empty: written
};

// What a sub-folder's lines came to since the log last took the outcomes: its last line's, and
// the first failure among them, so that a failure put right at once is still announced.
struct DataLog::Pending {
    quint64 order = 0; // of `last` among all sub-folders'
    Outcome last;
    std::optional<Outcome> firstFailure;
};

// What the log and its writer thread share, under the mutex. The thread holds it too, so a
// writer stuck on the disk outlives the log without touching freed memory.
struct DataLog::Shared : WorkerState<DataLog> {
    struct Line {
        QString subFolder;
        QDate day;
        QDate today; // ours when the line was queued
        QByteArray bytes;
    };
    std::condition_variable idle; // nothing queued and no write under way
    std::deque<Line> queue;
    size_t capacity = DataLog::kQueueLines;
    bool writing = false;
    std::function<void()> beforeWrite;
    // Outcomes not yet taken, one entry per sub-folder: a plant's thousands of lines a second
    // cost the event loop one call, not one each, however far behind it is.
    QHash<QString, DataLog::Pending> outcomes;
    quint64 outcomeCount = 0;
    bool outcomesPosted = false;
};

DataLog::DataLog(const QString &folder, int keepDays, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)), m_keepDays(keepDays),
      m_goesOn(tr("El control sigue funcionando")), m_retry(tr("Se reintenta en cada ciclo")) {
    connect(&m_health, &FailureReporter::statusChanged, this, &DataLog::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &DataLog::failed);
    m_health.recover(tr("Registro de datos: %1").arg(QDir::toNativeSeparators(m_folder)));

    m_worker.start(this, "datalog-write", [folder = m_folder, keepDays](Shared &shared) {
        std::map<QString, std::unique_ptr<LogFiles>> folders; // by sub-folder; "" the folder
        QDate pruned;
        QDate newestWritten;     // the newest day of a line written
        bool subFolders = false; // whether any line went to a sub-folder
        std::unique_lock lock(shared.mutex);
        for (;;) {
            shared.wake.wait(lock, [&] { return !shared.queue.empty() || shared.stop; });
            if (shared.queue.empty())
                return; // stopped, and every line dealt with
            const Shared::Line line = std::move(shared.queue.front());
            shared.queue.pop_front();
            shared.writing = true;
            const std::function<void()> beforeWrite = shared.beforeWrite;
            lock.unlock();
            if (beforeWrite)
                beforeWrite();
            std::unique_ptr<LogFiles> &files = folders[line.subFolder];
            if (!files)
                files = line.subFolder.isEmpty()
                            ? std::make_unique<LogFiles>(folder, keepDays, false)
                            : std::make_unique<LogFiles>(folder + QLatin1Char('/') + line.subFolder,
                                                         keepDays, true);
            Outcome outcome{line.subFolder, line.day,
                            files->append(line.day, line.bytes, line.today)};
            if (outcome.reason.isEmpty() && (!newestWritten.isValid() || line.day > newestWritten))
                newestWritten = line.day;
            subFolders = subFolders || !line.subFolder.isEmpty();
            // Once a day, after its first line: sub-folders not written since yesterday are
            // let go (a controller gone from the plant; met again, it is taken up as new), and
            // those the log made and no longer writes are cleaned, and removed once empty.
            if (line.today != pruned) {
                pruned = line.today;
                std::erase_if(folders, [&](const auto &entry) {
                    // A sub-folder never written has no day: it goes too.
                    return !entry.first.isEmpty() &&
                           entry.second->lastUsed() < line.today.addDays(-1);
                });
                if (subFolders)
                    cleanLeftFolders(folder, folders, line.today, keepDays, newestWritten);
            }
            lock.lock();
            shared.writing = false;
            Pending &pending = shared.outcomes[line.subFolder];
            if (!outcome.reason.isEmpty() && !pending.firstFailure)
                pending.firstFailure = outcome;
            pending.last = std::move(outcome);
            pending.order = ++shared.outcomeCount;
            if (shared.owner && !shared.outcomesPosted) {
                shared.outcomesPosted = true;
                shared.postLocked([](DataLog *log) { log->takeOutcomes(); });
            }
            if (shared.queue.empty())
                shared.idle.notify_all();
        }
    });
}

// The lines still queued get a second to be written; a writer stuck on the disk is left.
DataLog::~DataLog() {
    m_worker.leave(std::chrono::seconds(1));
}

QString DataLog::pathOf(const QString &subFolder, QDate day) const {
    return m_folder + QLatin1Char('/') +
           (subFolder.isEmpty() ? QString() : subFolder + QLatin1Char('/')) + logFileName(day);
}

QString DataLog::droppedText() const {
    return m_dropped == 1 ? tr("1 línea descartada") : tr("%1 líneas descartadas").arg(m_dropped);
}

void DataLog::append(const CycleRecord &record) {
    appendRecord(logRecordOf(record));
}

void DataLog::appendRecord(const LogRecord &record, const QString &subFolder) {
    // One level inside the folder, never out of it nor the folder itself.
    if (!subFolder.isEmpty() &&
        (subFolder == QLatin1String(".") || subFolder == QLatin1String("..") ||
         subFolder.contains(QLatin1Char('/')) || subFolder.contains(QChar(0))))
        return;
    const QDate day = record.timeUtc.toUTC().date();
    // A line the clean-up would remove, or of a day after tomorrow (a clock far ahead), is not
    // written: a peer's made-up times could otherwise make a file per day it names.
    const QDate today = (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toUTC().date();
    if (!day.isValid() || day > today.addDays(1) ||
        (m_keepDays > 0 && day < today.addDays(-m_keepDays))) {
        ++m_outsideDays;
        return;
    }
    {
        const std::lock_guard lock(m_worker->mutex);
        if (m_worker->queue.size() < m_worker->capacity) {
            m_worker->queue.push_back({subFolder, day, today, logLine(record)});
            m_worker->wake.notify_one();
            return;
        }
    }
    // The writer is stuck on a disk that does not answer: this line is not kept.
    ++m_dropped;
    m_current.reset();
    const QString shown = QDir::toNativeSeparators(pathOf(subFolder, day));
    m_health.fail(
        tr("Registro de datos: el disco no responde al escribir %1; %2").arg(shown, droppedText()),
        tr("El registro de datos no puede escribir %1: el disco no responde.\n\n%2; "
           "mientras tanto las líneas del registro se descartan y la línea de estado "
           "dice cuántas.")
            .arg(shown, m_goesOn));
}

QString DataLog::currentPath() const {
    return m_current ? pathOf(m_current->first, m_current->second) : QString();
}

void DataLog::takeOutcomes() {
    QHash<QString, Pending> taken;
    {
        const std::lock_guard lock(m_worker->mutex);
        taken.swap(m_worker->outcomes);
        m_worker->outcomesPosted = false;
    }
    std::vector<const Pending *> inOrder;
    inOrder.reserve(size_t(taken.size()));
    for (const Pending &pending : std::as_const(taken))
        inOrder.push_back(&pending);
    std::sort(inOrder.begin(), inOrder.end(),
              [](const Pending *a, const Pending *b) { return a->order < b->order; });
    // The first failure raises the notice (if it begins a run), the last one is what the status
    // line says; those between only count as failing folders.
    const Outcome *firstFailure = nullptr;
    const Outcome *lastFailure = nullptr;
    bool written = false;
    const auto noteFailure = [&](const Outcome &outcome) {
        m_current.reset();
        m_failingFolders.insert(outcome.subFolder);
        if (!firstFailure)
            firstFailure = &outcome;
        lastFailure = &outcome;
    };
    for (const Pending *pending : inOrder) {
        if (!pending->last.reason.isEmpty()) {
            noteFailure(pending->last);
            continue;
        }
        if (pending->firstFailure)
            noteFailure(*pending->firstFailure);
        m_current = {pending->last.subFolder, pending->last.day};
        m_failingFolders.remove(pending->last.subFolder);
        written = true;
    }
    if (firstFailure) {
        fail(*firstFailure);
        if (lastFailure != firstFailure)
            fail(*lastFailure);
    }
    // Another controller's folder that still fails keeps the log failing.
    if (!written || !m_current || !m_failingFolders.isEmpty())
        return;
    {
        // A disk that only just keeps up is still behind: it has caught up once the queue is
        // half empty, so that a queue at the edge does not raise a notice each cycle.
        const std::lock_guard lock(m_worker->mutex);
        if (m_worker->queue.size() > m_worker->capacity / 2)
            return;
    }
    const bool wasFailing = m_health.failing();
    const QString shown = QDir::toNativeSeparators(currentPath());
    m_health.recover(m_dropped ? tr("Registro de datos: %1 (%2)").arg(shown, droppedText())
                               : tr("Registro de datos: %1").arg(shown));
    if (wasFailing)
        emit recovered();
}

void DataLog::fail(const Outcome &outcome) {
    const QString shown = QDir::toNativeSeparators(pathOf(outcome.subFolder, outcome.day));
    const QString dropped = m_dropped ? QStringLiteral("; ") + droppedText() : QString();
    m_health.fail(tr("Registro de datos: no se puede escribir %1: %2. %3%4")
                      .arg(shown, outcome.reason, m_retry, dropped),
                  tr("No se puede escribir el registro de datos %1: %2.\n\n%3; el registro "
                     "se reanuda solo cuando se pueda escribir de nuevo.")
                      .arg(shown, outcome.reason, m_goesOn));
}

bool DataLog::waitForWrites(int timeoutMs) {
    bool done = false;
    {
        std::unique_lock lock(m_worker->mutex);
        done = m_worker->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_worker->queue.empty() && !m_worker->writing;
        });
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return done;
}

void DataLog::setWording(const QString &goesOn, const QString &retry) {
    m_goesOn = goesOn;
    m_retry = retry;
}

void DataLog::setQueueLines(int lines) {
    const std::lock_guard lock(m_worker->mutex);
    m_worker->capacity = static_cast<size_t>(std::max(lines, 1));
}

void DataLog::setClockForTest(std::function<QDateTime()> now) {
    m_clock = std::move(now);
}

void DataLog::setBeforeWrite(std::function<void()> hook) {
    const std::lock_guard lock(m_worker->mutex);
    m_worker->beforeWrite = std::move(hook);
}

} // namespace orvelo
