#pragma once

#include "sensor/reading.h"
#include "sensor/sourcespec.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace orvelo {

// Reads that may block (a 1-Wire conversion takes up to 750 ms): call them off the GUI
// thread. Each returned function keeps its own state and is used by one thread at a time.
using BlockingRead = std::function<ReadResult()>;

// How old a reading may be when sensor/stale_s is not set.
inline constexpr qint64 kDefaultStaleMs = 5000;

// sysfsRoot is the folder that holds sys/ ("/" on a real machine).
BlockingRead hwmonRead(const QString &sysfsRoot, const QString &chip, const QString &input);
BlockingRead w1Read(const QString &sysfsRoot, const QString &id);
BlockingRead iioRead(const QString &sysfsRoot, const QString &name);
// A file whose writer has stopped keeps its last number: one not modified for longer than
// staleMs (or as far in the future) is no reading.
BlockingRead fileRead(const QString &path, qint64 staleMs);
// The read of a hwmon, 1-Wire, IIO or file source; empty for the other kinds.
BlockingRead blockingReadFor(const SourceSpec &spec, const QString &sysfsRoot,
                             qint64 staleMs = kDefaultStaleMs);

// A small regular file whole, or the system's reason it could not be read (prefixed by the
// path). It is opened non-blocking and must be a regular file (sysfs attributes are): a FIFO
// or a device in its place is refused before anything is read from it.
struct FileBytes {
    QByteArray bytes;
    QString error;         // "path: reason"
    QString reason;        // the reason alone
    bool missing = false;  // the file is not there (ENOENT)
    qint64 modifiedMs = 0; // its modification time, ms since the epoch
};
FileBytes readSmallFile(const QString &path, qsizetype limit = 4096);

// What talvor-sensors lists: every temperature input found under the sysfs root.
struct FoundSensor {
    SourceSpec spec;
    QString group;   // "hwmon", "1-Wire", "IIO"
    QString label;   // the chip's label for the input, when it has one
    QString problem; // why the value cannot be used (a chip name that is not unique)
};
QList<FoundSensor> findSensors(const QString &sysfsRoot);

} // namespace orvelo
