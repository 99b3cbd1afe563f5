#pragma once

#include "reading.h"
#include "sourcespec.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace orvelo {

// Reads that may block (a 1-Wire conversion takes up to 750 ms): call them off the GUI
// thread. Each returned function keeps its own state and is used by one thread at a time.
using BlockingRead = std::function<ReadResult()>;

// sysfsRoot is the folder that holds sys/ ("/" on a real machine).
BlockingRead hwmonRead(const QString &sysfsRoot, const QString &chip, const QString &input);
BlockingRead w1Read(const QString &sysfsRoot, const QString &id);
BlockingRead iioRead(const QString &sysfsRoot, const QString &name);
BlockingRead fileRead(const QString &path);
// The read of a hwmon, 1-Wire, IIO or file source; empty for the other kinds.
BlockingRead blockingReadFor(const SourceSpec &spec, const QString &sysfsRoot);

// A small file whole, or the system's reason it could not be read (prefixed by the path).
struct FileBytes {
    QByteArray bytes;
    QString error;        // "path: reason"
    QString reason;       // the reason alone
    bool missing = false; // the file is not there (ENOENT)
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
