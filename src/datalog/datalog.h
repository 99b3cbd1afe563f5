#pragma once

#include "cyclerecord.h"
#include "failurereporter.h"

#include <QDate>
#include <QObject>
#include <QString>

namespace orvelo {

// The daily CSV log: one file per UTC day in one folder, one line per cycle written straight
// to the file (nothing waits in a buffer), a new file when a record's UTC day changes, and
// files of the log's own naming older than keepDays removed when a day's file is opened.
//
// A write that fails (full disk, missing folder, no permission) is taken back, so the file
// keeps whole lines only; the first failure of a run raises `failed`, the status text keeps
// saying it, and each later record tries again, so logging resumes by itself. A file left
// with a half-written last line (a crash) gets that line ended before anything is appended.
// The folder is not created: a missing folder may be a disk that is not mounted.
class DataLog : public QObject {
    Q_OBJECT
public:
    DataLog(const QString &folder, int keepDays, QObject *parent = nullptr);
    ~DataLog() override;

    // Appends one line for the record, to the file of the record's UTC day.
    void append(const CycleRecord &record);

    QString folder() const { return m_folder; }
    QString currentPath() const; // the file being written, empty while failing
    QString statusText() const { return m_health.statusText(); }
    bool failing() const { return m_health.failing(); }

signals:
    void statusChanged(const QString &text);
    // The first failure of a run of failures, as a text for the operator.
    void failed(const QString &message);
    // Writing works again after a failure.
    void recovered();

private:
    QString openDay(QDate day); // empty on success, else the system's reason
    QString writeWhole(const QByteArray &bytes);
    void closeFile();
    void removeExpired(QDate today);
    QString pathOf(QDate day) const;

    QString m_folder;
    int m_keepDays;
    int m_fd = -1;
    QDate m_day;
    FailureReporter m_health;
};

} // namespace orvelo
