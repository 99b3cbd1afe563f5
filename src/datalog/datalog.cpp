#include "datalog.h"

#include "filekind.h"
#include "logline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvelo {

namespace {

// The log's files as the writer thread sees them: one day's file open at a time.
class LogFiles {
public:
    LogFiles(QString folder, int keepDays) : m_folder(std::move(folder)), m_keepDays(keepDays) {}
    ~LogFiles() { close(); }
    LogFiles(const LogFiles &) = delete;
    LogFiles &operator=(const LogFiles &) = delete;

    QString pathOf(QDate day) const { return m_folder + QLatin1Char('/') + logFileName(day); }

    // Appends `line` whole to the day's file: empty on success, else the reason.
    QString append(QDate day, const QByteArray &line) {
        QString reason;
        if (m_fd < 0 || day != m_day)
            reason = open(day);
        if (reason.isEmpty()) {
            reason = writeWhole(line);
            if (!reason.isEmpty())
                close(); // reopened, and the file's end checked again, at the next line
        }
        return reason;
    }

private:
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString open(QDate day) {
        close();
        const QByteArray path = QFile::encodeName(pathOf(day));
        // In a folder others can write, tomorrow's file may already be there as a link (the
        // lines would go to its target) or a FIFO (the writes would block): no link is
        // followed, nothing waits at the open, and only a regular file of this user is taken.
        const int fd = ::open(
            path.constData(),
            O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0)
            return errno == ELOOP ? notRegularFileReason(S_IFLNK) : systemReason(errno);
        struct stat st {};
        QString refused;
        if (::fstat(fd, &st) != 0)
            refused = systemReason(errno);
        else if (!S_ISREG(st.st_mode))
            refused = notRegularFileReason(st.st_mode);
        else if (st.st_uid != ::geteuid())
            refused = QStringLiteral("el archivo es de otro usuario (uid %1)").arg(st.st_uid);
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
        removeExpired(day);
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
        const QDir dir(m_folder);
        // Unfiltered: a name filter is a wildcard, and wildcards are matched with regular
        // expressions; the list is filtered by name below.
        const QStringList names = dir.entryList(QDir::Files);
        for (const QString &name : expiredLogFiles(names, today, m_keepDays))
            QFile::remove(dir.filePath(name));
    }

    QString m_folder;
    int m_keepDays;
    int m_fd = -1;
    QDate m_day;
};

} // namespace

// What the writer made of one line.
struct DataLog::Outcome {
    QString path;
    QString reason; // empty: written
};

// What the log and its writer thread share, under the mutex. The thread holds it too, so a
// writer stuck on the disk outlives the log without touching freed memory.
struct DataLog::Shared {
    struct Line {
        QDate day;
        QByteArray bytes;
    };
    std::mutex mutex;
    std::condition_variable wake; // a line queued, or stop
    std::condition_variable idle; // nothing queued and no write under way, or the thread ended
    std::deque<Line> queue;
    bool writing = false;
    bool stop = false;
    bool ended = false;
    DataLog *receiver = nullptr; // null once the log is gone
    std::function<void()> beforeWrite;
};

DataLog::DataLog(const QString &folder, int keepDays, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)), m_shared(std::make_shared<Shared>()) {
    connect(&m_health, &FailureReporter::statusChanged, this, &DataLog::statusChanged);
    connect(&m_health, &FailureReporter::failed, this, &DataLog::failed);
    m_health.recover(
        QStringLiteral("Registro de datos: %1").arg(QDir::toNativeSeparators(m_folder)));
    m_shared->receiver = this;

    std::thread([shared = m_shared, files = std::make_unique<LogFiles>(m_folder, keepDays)] {
        pthread_setname_np(pthread_self(), "datalog-write");
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->wake.wait(lock, [&] { return !shared->queue.empty() || shared->stop; });
            if (shared->queue.empty())
                break; // stopped, and every line dealt with
            const Shared::Line line = std::move(shared->queue.front());
            shared->queue.pop_front();
            shared->writing = true;
            const std::function<void()> beforeWrite = shared->beforeWrite;
            lock.unlock();
            if (beforeWrite)
                beforeWrite();
            const Outcome outcome{files->pathOf(line.day), files->append(line.day, line.bytes)};
            lock.lock();
            shared->writing = false;
            // Posted while the receiver surely lives; its destruction drops the event.
            if (DataLog *receiver = shared->receiver)
                QMetaObject::invokeMethod(
                    receiver, [receiver, outcome] { receiver->take(outcome); },
                    Qt::QueuedConnection);
            if (shared->queue.empty())
                shared->idle.notify_all();
        }
        shared->ended = true;
        shared->idle.notify_all();
    }).detach();
}

DataLog::~DataLog() {
    std::unique_lock lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->stop = true;
    m_shared->wake.notify_one();
    m_shared->idle.wait_for(lock, std::chrono::seconds(1), [&] { return m_shared->ended; });
}

QString DataLog::pathOf(QDate day) const {
    return m_folder + QLatin1Char('/') + logFileName(day);
}

QString DataLog::droppedText() const {
    return m_dropped == 1 ? QStringLiteral("1 línea descartada")
                          : QStringLiteral("%1 líneas descartadas").arg(m_dropped);
}

void DataLog::append(const CycleRecord &record) {
    const QDate day = record.timeUtc.toUTC().date();
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->queue.size() < kQueueLines) {
            m_shared->queue.push_back({day, logLine(record)});
            m_shared->wake.notify_one();
            return;
        }
    }
    // The writer is stuck on a disk that does not answer: this line is not kept.
    ++m_dropped;
    m_currentPath.clear();
    const QString shown = QDir::toNativeSeparators(pathOf(day));
    m_health.fail(
        QStringLiteral("Registro de datos: el disco no responde al escribir %1; %2")
            .arg(shown, droppedText()),
        QStringLiteral("El registro de datos no puede escribir %1: el disco no responde.\n\nEl "
                       "control sigue funcionando; mientras tanto las líneas del registro se "
                       "descartan y la línea de estado dice cuántas.")
            .arg(shown));
}

void DataLog::take(const Outcome &outcome) {
    const QString shown = QDir::toNativeSeparators(outcome.path);
    if (outcome.reason.isEmpty()) {
        m_currentPath = outcome.path;
        {
            // A disk that only just keeps up is still behind: it has caught up once the queue
            // is half empty, so that a queue at the edge does not raise a notice each cycle.
            const std::lock_guard lock(m_shared->mutex);
            if (m_shared->queue.size() > kQueueLines / 2)
                return;
        }
        const bool wasFailing = m_health.failing();
        m_health.recover(
            m_dropped ? QStringLiteral("Registro de datos: %1 (%2)").arg(shown, droppedText())
                      : QStringLiteral("Registro de datos: %1").arg(shown));
        if (wasFailing)
            emit recovered();
        return;
    }
    m_currentPath.clear();
    const QString dropped = m_dropped ? QStringLiteral("; ") + droppedText() : QString();
    m_health.fail(
        QStringLiteral("Registro de datos: no se puede escribir %1: %2. Se reintenta en cada "
                       "ciclo%3")
            .arg(shown, outcome.reason, dropped),
        QStringLiteral("No se puede escribir el registro de datos %1: %2.\n\nEl control sigue "
                       "funcionando; el registro se reanuda solo cuando se pueda escribir de "
                       "nuevo.")
            .arg(shown, outcome.reason));
}

bool DataLog::waitForWrites(int timeoutMs) {
    bool done = false;
    {
        std::unique_lock lock(m_shared->mutex);
        done = m_shared->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_shared->queue.empty() && !m_shared->writing;
        });
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return done;
}

void DataLog::setBeforeWrite(std::function<void()> hook) {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->beforeWrite = std::move(hook);
}

} // namespace orvelo
