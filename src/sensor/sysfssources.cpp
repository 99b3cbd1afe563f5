/*
 * Finds and reads the temperature inputs that Linux exposes under sysfs, all below a given root so
 * that another folder tree can take the place of /. Every file goes through readSmallFile, which
 * refuses anything but a regular file and caps the size. The hwmon, 1-Wire, IIO and file readers
 * each return a closure that redoes the lookup and the read on every call and turns the bytes into
 * a ReadResult through the parsers; the 1-Wire closure keeps its last good reading between calls.
 * findSensors walks the same folders to list the inputs, marking names that cannot pick out a
 * single device.
 */
#include "sensor/sysfssources.h"

#include "common/filekind.h"
#include "sensor/sensorformats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo {

namespace {

QString sysPath(const QString &root, const QString &rest) {
    // cleanPath removes the doubled slash that a root ending in / would give: "/tmp/tree/" and
    // "sys/class/hwmon" make "/tmp/tree/sys/class/hwmon".
    return QDir::cleanPath(root + u'/' + rest);
}

QString trimmed(const QByteArray &bytes) {
    return QString::fromUtf8(bytes).trimmed();
}

// Entries of a sysfs folder; numbered ones in natural order (hwmon2 before hwmon10).
QStringList entries(const QString &folder, const QStringList &patterns, bool numbered = true) {
    // Dirs, Files and System together keep every kind of entry. The first sort by name fixes the
    // order of ties for the stable_sort below.
    QStringList names = QDir(folder).entryList(
        patterns, QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (!numbered)
        return names;
    // By the first number in the name, then by name.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    auto number = [](const QString &name) {
        const QRegularExpressionMatch m = digits.match(name);
        return m.hasMatch() ? m.captured().toULongLong() : 0;
    };
    // Names with the same text before their first digits are ordered by that number, so hwmon2
    // sorts before hwmon10. Names with different prefixes keep plain string order. A name without
    // digits has capturedStart -1, and left(-1) gives the whole name as its prefix.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        const qsizetype ia = digits.match(a).capturedStart(), ib = digits.match(b).capturedStart();
        if (a.left(ia) != b.left(ib))
            return a < b;
        return number(a) < number(b);
    });
    return names;
}

// The folders under `folder` matching `pattern` whose name file says `name`.
QStringList foldersNamed(const QString &folder, const QString &pattern, const QString &name) {
    QStringList found;
    for (const QString &entry : entries(folder, {pattern})) {
        // A folder whose name file cannot be read is skipped, not reported. The name is compared
        // after trimming, so a trailing newline does not count.
        const FileBytes n = readSmallFile(folder + u'/' + entry + QStringLiteral("/name"));
        if (n.error.isEmpty() && trimmed(n.bytes) == name)
            found.append(folder + u'/' + entry);
    }
    return found;
}

// One folder by its name file, or why there is none.
struct Folder {
    QString path;
    QString error;
};
// hwmonN and iio:deviceN numbers change between boots, so a device is found by name; two
// with one name cannot be told apart, and reading either could be the wrong one. none and
// several, texts to translate, say why not: none for the name and the folder, several for how
// many, the name and the folder.
Folder uniqueFolder(const QString &folder, const QString &pattern, const QString &name,
                    const char *none, const char *several) {
    const QStringList found = foldersNamed(folder, pattern, name);
    if (found.size() == 1)
        return {found.first(), {}};
    // An empty list gives the none text, filled with the name and the folder. Two or more give the
    // several text, with the count first: for example 2, then the name, then the folder.
    if (found.isEmpty())
        return {{}, QCoreApplication::translate("orvelo::SysfsSources", none).arg(name, folder)};
    return {{},
            QCoreApplication::translate("orvelo::SysfsSources", several)
                .arg(found.size())
                .arg(name, folder)};
}

std::optional<QByteArray> optionalFile(const QString &path, QString *error) {
    const FileBytes f = readSmallFile(path);
    // A missing file is the normal absence: nullopt and no error. Any other failure sets *error,
    // overwriting any earlier text, and still returns the bytes read so far, so callers look at
    // the error first.
    if (f.missing)
        return std::nullopt;
    if (!f.error.isEmpty())
        *error = f.error;
    return f.bytes;
}

} // namespace

FileBytes readSmallFile(const QString &path, qsizetype limit) {
    FileBytes out;
    auto failed = [&](const QString &reason) {
        out.reason = reason;
        out.error = path + QStringLiteral(": ") + reason;
        return out;
    };
    const QByteArray native = QFile::encodeName(path);
    // Looked at before the open as well: opening a device can act on it (a tty raises its
    // modem lines), and a FIFO would block the open until a writer came.
    struct stat st {};
    // A stat failure is not acted on here: the open below reports it with its own errno, including
    // ENOENT when the file is missing.
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return failed(notRegularFileReason(st.st_mode));
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_NONBLOCK covers a FIFO or
    // device swapped in after the stat.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        return failed(systemReason(errno));
    }
    // What was opened is what counts: the path may have changed since the look.
    QString refused;
    if (::fstat(fd, &st) != 0)
        refused = systemReason(errno);
    else if (!S_ISREG(st.st_mode))
        refused = notRegularFileReason(st.st_mode);
    if (!refused.isEmpty()) {
        ::close(fd);
        return failed(refused);
    }
    // Nanoseconds are cut down to whole milliseconds.
    out.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // One byte more than the limit tells a file that is too long from one that fits.
    out.bytes.resize(limit + 1);
    qsizetype done = 0;
    while (done < out.bytes.size()) {
        const ssize_t n =
            ::read(fd, out.bytes.data() + done, static_cast<size_t>(out.bytes.size() - done));
        if (n == 0)
            break;
        // EINTR retries the read. Any other error records its reason in out and keeps the bytes
        // read up to then.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed(systemReason(errno));
            break;
        }
        done += n;
    }
    ::close(fd);
    out.bytes.truncate(done);
    // Checked only when no read error was recorded, so the first reason is the one kept.
    if (out.error.isEmpty() && done > limit)
        failed(QCoreApplication::translate("orvelo::SysfsSources",
                                           "el archivo es más largo de lo esperado"));
    return out;
}

BlockingRead hwmonRead(const QString &sysfsRoot, const QString &chip, const QString &input) {
    const QString classFolder = sysPath(sysfsRoot, QStringLiteral("sys/class/hwmon"));
    return [classFolder, chip, input]() {
        // Looked up on every read: a chip that comes back after a reload has a new number.
        const Folder dir =
            uniqueFolder(classFolder, QStringLiteral("hwmon*"), chip,
                         QT_TRANSLATE_NOOP("orvelo::SysfsSources",
                                           "no hay ningún chip hwmon llamado «%1» en %2"),
                         QT_TRANSLATE_NOOP("orvelo::SysfsSources",
                                           "hay %1 chips hwmon llamados «%2» en %3; no se sabe "
                                           "cuál leer"));
        if (dir.path.isEmpty())
            return ReadResult::fault(dir.error);
        QString error;
        // The optional tempN_fault file is read first. Its absence is passed on as nullopt, but
        // any other failure to read it makes the reading a fault before the value file is read.
        const std::optional<QByteArray> fault =
            optionalFile(dir.path + u'/' + input + QStringLiteral("_fault"), &error);
        if (!error.isEmpty())
            return ReadResult::fault(error);
        const FileBytes value = readSmallFile(dir.path + u'/' + input + QStringLiteral("_input"));
        if (!value.error.isEmpty())
            return ReadResult::fault(value.error);
        return parseHwmon(value.bytes, fault);
    };
}

BlockingRead w1Read(const QString &sysfsRoot, const QString &id) {
    const QString folder = sysPath(sysfsRoot, QStringLiteral("sys/bus/w1/devices/") + id);
    // previousGood lives in this closure, so it follows this source's own reads only. It is handed
    // to the parsers and updated only after a good result.
    return [folder, previousGood = std::optional<double>()]() mutable {
        // Newer kernels have "temperature"; w1_slave is always there and carries the CRC.
        FileBytes f = readSmallFile(folder + QStringLiteral("/temperature"));
        ReadResult r;
        // Once the temperature file exists, its result is final, even when that result is a read
        // error. w1_slave is tried only when temperature is absent.
        if (!f.missing) {
            r = f.error.isEmpty() ? parseW1Temperature(f.bytes, previousGood)
                                  : ReadResult::fault(f.error);
        } else {
            f = readSmallFile(folder + QStringLiteral("/w1_slave"));
            // When the device's folder is gone too, the sensor is reported as not connected. A
            // folder without w1_slave instead falls through to a fault carrying that file's own
            // error.
            if (f.missing && !QFileInfo::exists(folder))
                return ReadResult::fault(
                    QCoreApplication::translate("orvelo::SysfsSources",
                                                "el dispositivo 1-Wire no está conectado (%1)")
                        .arg(folder));
            r = f.error.isEmpty() ? parseW1Slave(f.bytes, previousGood)
                                  : ReadResult::fault(f.error);
        }
        if (r.good())
            previousGood = r.celsius;
        return r;
    };
}

BlockingRead iioRead(const QString &sysfsRoot, const QString &name) {
    const QString busFolder = sysPath(sysfsRoot, QStringLiteral("sys/bus/iio/devices"));
    return [busFolder, name]() {
        const Folder dir =
            uniqueFolder(busFolder, QStringLiteral("iio:device*"), name,
                         QT_TRANSLATE_NOOP("orvelo::SysfsSources",
                                           "no hay ningún dispositivo IIO llamado «%1» en %2"),
                         QT_TRANSLATE_NOOP("orvelo::SysfsSources",
                                           "hay %1 dispositivos IIO llamados «%2» en %3; no se "
                                           "sabe cuál leer"));
        if (dir.path.isEmpty())
            return ReadResult::fault(dir.error);
        // An open thermocouple makes this read fail (EINVAL): a fault with the system's reason.
        const FileBytes raw = readSmallFile(dir.path + QStringLiteral("/in_temp_raw"));
        if (!raw.error.isEmpty())
            return ReadResult::fault(raw.error);
        // The offset and scale files are optional and share one error string; if both fail, the
        // scale's reason is the one reported.
        QString error;
        const std::optional<QByteArray> offset =
            optionalFile(dir.path + QStringLiteral("/in_temp_offset"), &error);
        const std::optional<QByteArray> scale =
            optionalFile(dir.path + QStringLiteral("/in_temp_scale"), &error);
        if (!error.isEmpty())
            return ReadResult::fault(error);
        return parseIio(raw.bytes, offset, scale);
    };
}

BlockingRead fileRead(const QString &path, qint64 staleMs) {
    return [path, staleMs]() {
        // The source's name is the path already.
        const FileBytes f = readSmallFile(path, 256);
        if (!f.error.isEmpty())
            return ReadResult::fault(f.reason);
        // ageMs is negative when the file's time is ahead of the clock. With staleMs 5000, a file
        // written 7300 ms ago gives "7 s (límite: 5 s)". A file stamped 6000 ms ahead fails the
        // second check, and 4000 ms either way passes both.
        const qint64 ageMs = QDateTime::currentMSecsSinceEpoch() - f.modifiedMs;
        const QString limit = QString::number(staleMs / 1000.0);
        if (ageMs > staleMs)
            return ReadResult::fault(QCoreApplication::translate(
                                         "orvelo::SysfsSources",
                                         "el archivo no se modifica desde hace %1 s (límite: %2 s)")
                                         .arg(ageMs / 1000)
                                         .arg(limit));
        if (-ageMs > staleMs)
            return ReadResult::fault(
                QCoreApplication::translate(
                    "orvelo::SysfsSources",
                    "la hora de modificación del archivo está %1 s en el futuro "
                    "(límite: %2 s)")
                    .arg(-ageMs / 1000)
                    .arg(limit));
        return parseCelsiusText(f.bytes);
    };
}

BlockingRead blockingReadFor(const SourceSpec &spec, const QString &sysfsRoot, qint64 staleMs) {
    switch (spec.kind) {
    case SourceKind::Hwmon:
        return hwmonRead(sysfsRoot, spec.name, spec.input);
    case SourceKind::W1:
        return w1Read(sysfsRoot, spec.name);
    case SourceKind::Iio:
        return iioRead(sysfsRoot, spec.name);
    case SourceKind::File:
        return fileRead(spec.path, staleMs);
    // The simulated, card, Modbus and enclosure kinds get an empty function; calling it would
    // throw std::bad_function_call.
    default:
        return {};
    }
}

QList<FoundSensor> findSensors(const QString &sysfsRoot) {
    QList<FoundSensor> found;

    const QString hwmon = sysPath(sysfsRoot, QStringLiteral("sys/class/hwmon"));
    // Every chip folder with a readable name is counted, including those without temperature
    // inputs, which matches what uniqueFolder counts when reading.
    QHash<QString, int> chipCount;
    QList<QPair<QString, QString>> chips; // folder, name
    for (const QString &entry : entries(hwmon, {QStringLiteral("hwmon*")})) {
        const FileBytes n = readSmallFile(hwmon + u'/' + entry + QStringLiteral("/name"));
        if (!n.error.isEmpty())
            continue;
        chips.append({hwmon + u'/' + entry, trimmed(n.bytes)});
        ++chipCount[chips.last().second];
    }
    // The glob temp*_input also lets through names such as tempx_input; this regex keeps only
    // tempN and captures it.
    static const QRegularExpression inputFile(QStringLiteral("^(temp[1-9][0-9]*)_input$"));
    for (const auto &[folder, chip] : chips) {
        for (const QString &file : entries(folder, {QStringLiteral("temp*_input")})) {
            const QRegularExpressionMatch m = inputFile.match(file);
            if (!m.hasMatch())
                continue;
            SourceSpec spec;
            spec.kind = SourceKind::Hwmon;
            spec.name = chip;
            spec.input = m.captured(1);
            // The spec goes through parseSourceSpec so that a chip name the setting would refuse
            // (empty, or with a slash) is still listed, keeping the unparsed spec and the parse
            // error as its problem.
            const SourceSpecParse checked = parseSourceSpec(sourceSpecText(spec));
            FoundSensor s;
            s.group = QStringLiteral("hwmon");
            s.spec = checked.spec.value_or(spec);
            const FileBytes label =
                readSmallFile(folder + u'/' + spec.input + QStringLiteral("_label"));
            if (label.error.isEmpty())
                s.label = trimmed(label.bytes);
            // A parse error takes precedence over the duplicate-name note.
            if (!checked.spec)
                s.problem = checked.error;
            else if (chipCount.value(chip) > 1)
                s.problem = QCoreApplication::translate("orvelo::SysfsSources",
                                                        "hay %1 chips con este nombre")
                                .arg(chipCount[chip]);
            found.append(s);
        }
    }

    const QString w1 = sysPath(sysfsRoot, QStringLiteral("sys/bus/w1/devices"));
    // 1-Wire entries keep plain name order. Only entries that parse as a 1-Wire id and hold a
    // temperature or w1_slave file are listed; the rest are skipped silently.
    for (const QString &entry : entries(w1, {QStringLiteral("*-*")}, false)) {
        const SourceSpecParse parsed = parseSourceSpec(QStringLiteral("w1:") + entry);
        const QString folder = w1 + u'/' + entry;
        if (!parsed.spec || !(QFileInfo::exists(folder + QStringLiteral("/temperature")) ||
                              QFileInfo::exists(folder + QStringLiteral("/w1_slave"))))
            continue;
        found.append({*parsed.spec, QStringLiteral("1-Wire"), {}, {}});
    }

    const QString iio = sysPath(sysfsRoot, QStringLiteral("sys/bus/iio/devices"));
    QList<FoundSensor> iioFound;
    QHash<QString, int> iioCount;
    for (const QString &entry : entries(iio, {QStringLiteral("iio:device*")})) {
        const QString folder = iio + u'/' + entry;
        const FileBytes n = readSmallFile(folder + QStringLiteral("/name"));
        if (!n.error.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/in_temp_raw")))
            continue;
        FoundSensor s;
        s.group = QStringLiteral("IIO");
        const SourceSpecParse parsed = parseSourceSpec(QStringLiteral("iio:") + trimmed(n.bytes));
        // Unlike hwmon, an IIO device whose name is not a valid setting is left out rather than
        // listed with a problem.
        if (!parsed.spec)
            continue;
        s.spec = *parsed.spec;
        ++iioCount[s.spec.name];
        iioFound.append(s);
    }
    // The duplicate note needs the final count, so IIO devices are collected first and appended in
    // this second pass.
    for (FoundSensor &s : iioFound) {
        if (iioCount.value(s.spec.name) > 1)
            s.problem = QCoreApplication::translate("orvelo::SysfsSources",
                                                    "hay %1 dispositivos con este nombre")
                            .arg(iioCount[s.spec.name]);
        found.append(s);
    }
    return found;
}

} // namespace orvelo
