#pragma once

#include "common/failurereporter.h"
#include "common/workerthread.h"
#include "datalog/logline.h"
#include "records/cyclerecord.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace orvelo {

// The daily CSV log: one file per UTC day in one folder, one line per cycle, a new file when a
// record's UTC day changes, and files of the log's own naming older than keepDays removed at
// the first line of each of our days. A record whose day the clean-up would remove, or that
// lies after tomorrow, is not written. A monitor that follows many controllers gives each one
// a sub-folder of the folder, with the same files and the same clean-up.
//
// The cycle never waits for the disk: append() hands the line to a writer thread through a
// queue of kQueueLines lines; when a disk that does not answer lets the queue fill, further
// lines are dropped, counted, and the status text says how many. The writer sends each line
// straight to the file in one write() (nothing waits in a buffer), so a crash loses the line
// being written and those still queued, which is none while the disk keeps up.
//
// A write that fails (full disk, missing folder, no permission) is taken back, so the file
// keeps whole lines only; the first failure of a run raises `failed`, the status text keeps
// saying it, and each later record tries again, so logging resumes by itself. A file left
// with a half-written last line (a crash) gets that line ended before anything is appended.
// The folder is not created: a missing folder may be a disk that is not mounted. A day's file
// that is a link, a FIFO or anything but a regular file of this user is not written: in a
// shared folder another user may have put it there.
class DataLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueueLines = 60;

    DataLog(const QString &folder, int keepDays, QObject *parent = nullptr);
    // Lets the writer finish the queued lines for up to a second; a writer stuck on the disk
    // is left to end by itself.
    ~DataLog() override;

    // Queues one line for the record, for the file of the record's UTC day. Never waits.
    void append(const CycleRecord &record);
    // The same into `subFolder`, one level inside the folder, made when missing (the folder
    // itself is not); a name with a '/', "." or ".." is not written. Empty: the folder itself.
    void appendRecord(const LogRecord &record, const QString &subFolder = {});
    // How many lines may wait for the writer (default kQueueLines); a monitor that follows a
    // plant takes more, since every controller's retained message arrives at once.
    void setQueueLines(int lines);
    // Who goes on while the log fails, and when it tries again, in the failure texts; the
    // controller's by default ("El control sigue funcionando", "Se reintenta en cada ciclo").
    void setWording(const QString &goesOn, const QString &retry);

    QString folder() const { return m_folder; }
    QString currentPath() const; // the file written last, empty while failing
    QString statusText() const { return m_health.statusText(); }
    bool failing() const { return m_health.failing(); }
    qint64 droppedLines() const { return m_dropped; } // since the log was made
    // Records not written because their day lies outside the days kept, since the log was made.
    qint64 outsideDaysLines() const { return m_outsideDays; }

    // Waits until the writer has dealt with every queued line, at most timeoutMs, and takes in
    // what it reported (status, signals) at once. False when it did not finish in time.
    bool waitForWrites(int timeoutMs = 5000);
    // Tests: runs on the writer thread before each write to a file, so that a test can hold
    // the writer as a disk that does not answer would.
    void setBeforeWrite(std::function<void()> hook);
    // Tests: the clock that says which days are kept (default the system's).
    void setClockForTest(std::function<QDateTime()> now);

signals:
    void statusChanged(const QString &text);
    // The first failure of a run of failures, as a text for the operator.
    void failed(const QString &message);
    // Writing works again after a failure.
    void recovered();

private:
    struct Shared;
    struct Outcome;
    struct Pending;
    void takeOutcomes();
    void fail(const Outcome &outcome);
    QString pathOf(const QString &subFolder, QDate day) const;
    QString droppedText() const;

    QString m_folder;
    int m_keepDays;
    WorkerThread<Shared> m_worker;
    std::optional<std::pair<QString, QDate>> m_current; // sub-folder and day written last
    qint64 m_dropped = 0;
    qint64 m_outsideDays = 0;
    std::function<QDateTime()> m_clock;
    QSet<QString> m_failingFolders; // sub-folders whose last line failed; "" the folder
    QString m_goesOn;
    QString m_retry;
    FailureReporter m_health;
};

} // namespace orvelo
