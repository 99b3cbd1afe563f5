#include "common/settings.h"

#include "common/filekind.h"
#include "common/foldersync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <cmath>
#include <limits>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo::settings {

// --- the table of keys ------------------------------------------------------------------------

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// The programs that read a key, as the README's table names them.
constexpr QLatin1StringView kTalvor{"talvor"};
constexpr QLatin1StringView kMiravel{"miravel"};
constexpr QLatin1StringView kControl{"talvor, talvord"};
constexpr QLatin1StringView kAll{"talvor, talvord, miravel"};
constexpr QLatin1StringView kFlagValues{"true|false|1|0"};

using enum KeyType;

// One row per key. The readers below take defaults and checks from here; a value that a module
// parses itself (the card's base, a source, the broker's port) is checked there, and its row
// says what a bad one does.
const KeySpec kKeys[] = {
    {serial::kDevice, Text, kAll, QLatin1StringView("/dev/ttyS0")},
    {io::kDevice, Text, kControl, {}}, // the simulated card's file in the data folder
    {io::kBase, Text, kControl, QLatin1StringView("0x104"), IfBad::Fault},
    {io::kHeartbeat, Flag, kControl, QLatin1StringView("false")},
    {report::kPath, Text, kTalvor, {}}, // under the home folder
    {accounts::kUserKeys, Group, kTalvor, {}},
    {sensor::kSource, Text, kControl, {}, IfBad::Fault}, // empty: the simulated draw
    {sensor::kStaleSeconds, Number, kControl, QLatin1StringView("5"), IfBad::Fault,
     sensor::kStaleMin, sensor::kStaleMax},
    {sensor::kSysfsRoot, Text, kControl, QLatin1StringView("/")},
    {sensor::kAdcMin, Number, kControl, QLatin1StringView("0"), IfBad::Fault, -kUnbounded,
     kUnbounded},
    {sensor::kAdcMax, Number, kControl, QLatin1StringView("100"), IfBad::Fault, -kUnbounded,
     kUnbounded},
    {sensor::kModbusKeys, Group, kControl, {}, IfBad::Fault},
    {sensor::kEnclosureAmbient, Number, kControl, QLatin1StringView("20"), IfBad::Fault, -60, 100},
    {sensor::kEnclosureTimeConstant, Number, kControl, QLatin1StringView("600"), IfBad::Fault, 1,
     86400},
    {sensor::kEnclosureHeating, Number, kControl, QLatin1StringView("60"), IfBad::Fault, 0, 1000},
    {sensor::kEnclosureCooling, Number, kControl, QLatin1StringView("40"), IfBad::Fault, 0, 200},
    {sensor::kEnclosureDeadTime, Number, kControl, QLatin1StringView("10"), IfBad::Fault, 0, 3600},
    {sensor::kEnclosureNoise, Number, kControl, QLatin1StringView("0.05"), IfBad::Fault, 0, 10},
    {sensor::kEnclosureStart, Number, kControl, {}, IfBad::Fault, -200, 1200}, // ambient_c's
    {control::kHysteresis, Number, kControl, QLatin1StringView("0"), IfBad::Default, 0, kUnbounded},
    {control::kService, Flag, kTalvor, QLatin1StringView("false")},
    {control::kMode, Choice, kControl, control::kBandMode, IfBad::Fault, 0, 0,
     QLatin1StringView("band|pid")},
    {pid::kKp, Number, kControl, QLatin1StringView("20"), IfBad::Fault, 0.01, 10000},
    {pid::kTiSeconds, Number, kControl, QLatin1StringView("240"), IfBad::Fault, 0, 86400},
    {pid::kTdSeconds, Number, kControl, QLatin1StringView("0"), IfBad::Fault, 0, 86400},
    {pid::kCycleSeconds, Whole, kControl, QLatin1StringView("20"), IfBad::Fault, 2, 600},
    {service::kSocket, Text, QLatin1StringView("talvord, talvor, talvorctl"),
     QLatin1StringView("/run/orvelo/talvord.sock")},
    {service::kStateFile, Text, QLatin1StringView("talvord"),
     QLatin1StringView("/var/lib/orvelo/setpoints")},
    {datalog::kEnabled, Flag, kAll, QLatin1StringView("true")}, // miravel: false (the reader's)
    {datalog::kFolder, Text, kAll, {}},                         // the program's data folder
    {datalog::kKeepDays, Whole, kAll, QLatin1StringView("90"), IfBad::Default, 0, 1000000},
    {mqtt::kHost, Text, kAll, {}},
    {mqtt::kPort, Whole, kAll, QLatin1StringView("1883"), IfBad::Fault, 1, 65535},
    {mqtt::kTopic, Text, kAll, {}, IfBad::Fault}, // orvelo/<host name>
    {mqtt::kClientId, Text, kAll, {}},
    {mqtt::kUsername, Text, kAll, {}},
    {mqtt::kPasswordFile, Text, kAll, {}, IfBad::Fault},
    {mqtt::kTls, Flag, kAll, QLatin1StringView("false")},
    {mqtt::kCaFile, Text, kAll, {}},
    {mqtt::kDiscovery, Flag, kControl, QLatin1StringView("false")},
    {mqtt::kDiscoveryPrefix, Text, kControl, QLatin1StringView("homeassistant")},
    {mqtt::kAcceptSetPoints, Flag, kControl, QLatin1StringView("false")},
    {plant::kMaxNameBytes, Whole, kMiravel, QLatin1StringView("256"), IfBad::Default, 1, 4000},
    {plant::kMaxControllers, Whole, kMiravel, QLatin1StringView("5000"), IfBad::Default, 1, 100000},
    {plant::kForgetMinutes, Whole, kMiravel, QLatin1StringView("1440"), IfBad::Default, 1, 525600},
    {source::kKind, Choice, kMiravel, QLatin1StringView("serial"), IfBad::Fault, 0, 0,
     QLatin1StringView("serial|mqtt|plant")},
    {ui::kLanguage, Choice,
     QLatin1StringView(
         "talvor, talvord, talvorctl, talvor-passwd, talvor-sensors, miravel, orvelo-historia"),
     ui::kSpanish, IfBad::Default, 0, 0, QLatin1StringView("es|en|system")},
};

// Where the settings are: the file useFile named, or the program's file in the user's
// configuration folder; the system folder is fixed when the program is built (tests move it).
struct Files {
    QString named;
    QString systemFolder = QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR);
};
Files &files() {
    static Files f;
    return f;
}

// <folder>/Orvelo/<application>.ini
QString programFileIn(const QString &folder, const QString &application) {
    return folder + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + application +
           QStringLiteral(".ini");
}

QString userFile(const QString &application) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return programFileIn(folder, application);
}

// One INI file, read and written as it is: no organisation-wide or system file behind it.
class IniFile : public QSettings {
public:
    explicit IniFile(const QString &path) : QSettings(path, QSettings::IniFormat) {
        setFallbacksEnabled(false);
    }
};

IniFile programSettings() {
    return IniFile(fileName());
}

// The stored text, trimmed; empty when the key is absent.
std::optional<QString> storedText(QLatin1StringView key) {
    const QVariant v = programSettings().value(key);
    if (!v.isValid())
        return std::nullopt;
    // A value with a comma written without quotes reads as a list.
    return (v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                 : v.toString())
        .trimmed();
}

QString number(double d) {
    return QString::number(d, 'g', 12);
}

// What is wrong with text as a value of key; empty when it is allowed.
QString problemWith(const KeySpec &key, const QString &text) {
    switch (key.type) {
    case Text:
    case Group:
        return {};
    case Flag:
        return QString(kFlagValues).split(u'|').contains(text, Qt::CaseInsensitive)
                   ? QString()
                   : QCoreApplication::translate("orvelo::settings", "no es true ni false");
    case Choice:
        return QString(key.choices).split(u'|').contains(text)
                   ? QString()
                   : QCoreApplication::translate("orvelo::settings", "no es %1")
                         .arg(
                             QString(key.choices)
                                 .replace(QLatin1Char('|'),
                                          //: between the allowed values: "no es serial ni mqtt"
                                          QCoreApplication::translate("orvelo::settings", " ni ")));
    case Number:
    case Whole: {
        bool ok = false;
        const double d = key.type == Whole ? double(text.toLongLong(&ok)) : text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return key.type == Whole
                       ? QCoreApplication::translate("orvelo::settings", "no es un número entero")
                       : QCoreApplication::translate("orvelo::settings", "no es un número");
        if (d < key.min || d > key.max) {
            if (key.max == kUnbounded)
                return QCoreApplication::translate("orvelo::settings", "menor que %1")
                    .arg(number(key.min));
            return QCoreApplication::translate("orvelo::settings", "fuera de %1 a %2")
                .arg(number(key.min), number(key.max));
        }
        return {};
    }
    }
    return {};
}

// The key's value: as stored when allowed, else (absent, or bad with IfBad::Default) the
// default; nothing when it is bad with IfBad::Fault.
std::optional<QString> checked(QLatin1StringView name, const QString &madeDefault = {}) {
    const KeySpec &key = keySpec(name);
    const QString fallback = key.fallback.isEmpty() ? madeDefault : QString(key.fallback);
    const std::optional<QString> text = storedText(name);
    if (!text)
        return fallback;
    if (problemWith(key, *text).isEmpty())
        return text;
    return key.ifBad == IfBad::Fault ? std::nullopt : std::optional(fallback);
}

// As stored (trimmed), or the default: for text, and for values that the module using them
// parses and names when bad.
QString text(QLatin1StringView name, const QString &madeDefault = {}) {
    const KeySpec &key = keySpec(name);
    return storedText(name).value_or(key.fallback.isEmpty() ? madeDefault : QString(key.fallback));
}

bool flag(QLatin1StringView name) {
    const QString v = checked(name).value_or(QString());
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

std::optional<double> decimal(QLatin1StringView name) {
    const std::optional<QString> v = checked(name);
    if (!v)
        return std::nullopt;
    return v->toDouble();
}

} // namespace

std::span<const KeySpec> keyTable() {
    return kKeys;
}

const KeySpec &keySpec(QLatin1StringView name) {
    for (const KeySpec &key : kKeys)
        if (key.name == name)
            return key;
    qFatal("settings: the key %s is not in the table", name.data());
}

QString badValue(const KeySpec &key) {
    const std::optional<QString> text = storedText(key.name);
    if (!text)
        return {};
    const QString problem = problemWith(key, *text);
    if (problem.isEmpty())
        return {};
    return QCoreApplication::translate("orvelo::settings", "%1 = «%2»: %3")
        .arg(key.name, *text, problem);
}

QStringList badValues(QLatin1StringView program) {
    QStringList out;
    for (const KeySpec &key : kKeys) {
        if (key.ifBad != IfBad::Default ||
            !QString(key.programs).split(QStringLiteral(", ")).contains(program))
            continue;
        if (const QString bad = badValue(key); !bad.isEmpty())
            out.append(QCoreApplication::translate("orvelo::settings", "%1; se usa %2")
                           .arg(bad, QString(key.fallback)));
    }
    return out;
}

// --- program identity -------------------------------------------------------------------

void useProgram(QLatin1StringView application) {
    QCoreApplication::setOrganizationName(kOrganisation);
    QCoreApplication::setApplicationName(application);
    files().named.clear();
}

void useFile(QLatin1StringView application, const QString &path) {
    // The identity still names the data folder (the simulated card, the data log).
    useProgram(application);
    files().named = QFileInfo(path).absoluteFilePath();
}

QString fileName() {
    const QString &named = files().named;
    return named.isEmpty() ? userFile(QCoreApplication::applicationName()) : named;
}

void reload() {
    programSettings().sync();
}

namespace {
QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString unreadable() {
    const QString file = fileName();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT
                   ? QString()
                   : QCoreApplication::translate("orvelo::settings", "no se puede leer %1: %2")
                         .arg(file, systemReason());
    // A folder opens too, and reads as no settings at all.
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const QString why = !statted              ? systemReason()
                        : S_ISREG(st.st_mode) ? QString()
                                              : notRegularFileReason(st.st_mode);
    ::close(fd);
    return why.isEmpty()
               ? why
               : QCoreApplication::translate("orvelo::settings", "no se puede leer %1: %2")
                     .arg(file, why);
}

void write(QAnyStringView key, const QVariant &value) {
    IniFile settings = programSettings();
    settings.setValue(key, value);
    settings.sync();
}

void remove(QAnyStringView key) {
    IniFile settings = programSettings();
    settings.remove(key);
    settings.sync();
}

// --- serial ---------------------------------------------------------------------------------

QString serial::device() {
    return text(kDevice);
}

// --- io: the I/O card ------------------------------------------------------------------------

QString io::simulatedDevice() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/ioport");
}

namespace {

bool &ioFromSystemOnly() {
    static bool only = false;
    return only;
}

// The program's file in the system folder; for a program given its file (talvord), that file,
// which its invoker chose as the system's.
QString systemFile() {
    const Files &f = files();
    return f.named.isEmpty() ? programFileIn(f.systemFolder, QCoreApplication::applicationName())
                             : f.named;
}

IniFile systemSettings() {
    return IniFile(systemFile());
}

// Empty when the system file is absent or can be trusted; else why it cannot be used, found
// now and put into words when shown (the card's settings are read before the translator is
// installed).
LaterText systemFileProblem() {
    const auto cannotQuery = [](const QString &path) {
        return LaterText([path, reason = systemReason()] {
            return QCoreApplication::translate("orvelo::settings", "no se puede consultar %1: %2")
                .arg(path, reason);
        });
    };
    const auto notRoots = [](const QString &path, const struct stat &st) {
        return LaterText([path, uid = uint(st.st_uid), mode = uint(st.st_mode & 07777)] {
            return QCoreApplication::translate("orvelo::settings",
                                               "%1 es de uid %2 con modo %3: ha de ser de root y "
                                               "solo root puede modificarlo")
                .arg(path)
                .arg(uid)
                .arg(mode, 4, 8, QLatin1Char('0'));
        });
    };
    const QString file = systemFile();
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? LaterText() : cannotQuery(file);
    const QString folder = QFileInfo(file).absolutePath();
    struct stat dir {};
    if (::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return cannotQuery(folder);
    if (dir.st_uid != 0 || (dir.st_mode & 022))
        return notRoots(folder, dir);
    if (!S_ISREG(st.st_mode))
        return LaterText([file] {
            return QCoreApplication::translate("orvelo::settings", "%1 no es un archivo").arg(file);
        });
    if (st.st_uid != 0 || (st.st_mode & 022))
        return notRoots(file, st);
    return {};
}

QVariant ioValue(QAnyStringView key, const QVariant &fallback) {
    if (!ioFromSystemOnly())
        return programSettings().value(key, fallback);
    if (!systemFileProblem().isEmpty())
        return fallback;
    return systemSettings().value(key, fallback);
}

} // namespace

QString io::device() {
    return ioValue(kDevice, simulatedDevice()).toString();
}

QString io::base() {
    return ioValue(kBase, QString(keySpec(kBase).fallback)).toString();
}

void io::useSystemFileOnly(bool only) {
    ioFromSystemOnly() = only;
}

QString io::sourceFile() {
    return sourceFileLater().text();
}

LaterText io::sourceFileLater() {
    if (!ioFromSystemOnly())
        return LaterText([file = fileName()] { return file; });
    const LaterText problem = systemFileProblem();
    if (problem.isEmpty())
        return LaterText([file = systemFile()] { return file; });
    return LaterText([problem] {
        return QCoreApplication::translate("orvelo::settings", "valores de fábrica, pues %1")
            .arg(problem.text());
    });
}

bool io::heartbeat() {
    return flag(kHeartbeat);
}

// --- report: the shift report ---------------------------------------------------------------

QString report::path() {
    const QString fallback =
        QDir::homePath() + QStringLiteral("/VORN/ESCUELA/Progra2/Avbp/cap23/Reporte.txt");
    return text(kPath, fallback);
}

// --- accounts: user name -> Argon2id hash ------------------------------------------------------

namespace {

QHash<QString, QString> readAccounts(QSettings &settings) {
    settings.sync(); // as the file is now, whoever wrote it
    settings.beginGroup(accounts::kGroup);
    QHash<QString, QString> out;
    for (const QString &user : settings.childKeys()) {
        // A hash written by hand without quotes reads as a list at its commas.
        const QVariant value = settings.value(user);
        out.insert(user, value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString());
    }
    settings.endGroup();
    return out;
}

// Makes the missing folders of `folder` with `mode`.
QString makeFolders(const QString &folder, mode_t mode) {
    QString path;
    for (const QString &part : QDir::cleanPath(folder).split(QLatin1Char('/'))) {
        path += part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        if (::mkdir(QFile::encodeName(path).constData(), mode) != 0 && errno != EEXIST)
            return QCoreApplication::translate("orvelo::settings",
                                               "no se puede crear la carpeta %1: %2")
                .arg(path, systemReason());
    }
    return {};
}

// Gives the file, opened without following a link, its mode (and group); a file that does
// not exist yet is fine. A link would hand the mode, the owner and the hashes to its target.
QString protect(const QString &file, mode_t mode, gid_t group) {
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP)
            return QCoreApplication::translate("orvelo::settings",
                                               "%1 es un enlace simbólico y no se sigue: "
                                               "sustitúyalo por el archivo mismo")
                .arg(file);
        return QCoreApplication::translate("orvelo::settings", "no se puede abrir %1: %2")
            .arg(file, systemReason());
    }
    QString problem;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        problem = systemReason();
    else if (!S_ISREG(st.st_mode))
        problem = QCoreApplication::translate("orvelo::settings", "no es un archivo normal");
    else if (::fchmod(fd, mode) != 0)
        problem = systemReason();
    else if (group != gid_t(-1) && ::fchown(fd, 0, group) != 0)
        problem = systemReason();
    ::close(fd);
    return problem.isEmpty()
               ? problem
               : QCoreApplication::translate("orvelo::settings", "no se puede proteger %1: %2")
                     .arg(file, problem);
}

// Gives the file its mode (and group) before and after the write, and makes the files
// created meanwhile (QSettings writes a new file and renames it over the old one) with no
// more than that mode, so the hashes are never readable beyond it. The folders are made
// first, with `folderMode`: the narrow mask is for the file alone.
QString writeAccounts(QSettings &settings, const QHash<QString, QString> &hashes, mode_t mode,
                      gid_t group, mode_t folderMode) {
    const QString file = settings.fileName();
    if (const QString problem = makeFolders(QFileInfo(file).absolutePath(), folderMode);
        !problem.isEmpty())
        return problem;
    if (const QString problem = protect(file, mode, group); !problem.isEmpty())
        return problem;
    FolderSync folder(QFile::encodeName(file)); // QSettings does not sync it after its rename
    if (!folder.problem().isEmpty())
        return folder.problem();
    const mode_t savedMask = ::umask(0777 & ~mode);
    settings.beginGroup(accounts::kGroup);
    settings.remove(QString());
    for (auto it = hashes.begin(); it != hashes.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    ::umask(savedMask);
    if (settings.status() != QSettings::NoError)
        return QCoreApplication::translate("orvelo::settings", "no se pudo escribir %1").arg(file);
    if (const QString problem = protect(file, mode, group); !problem.isEmpty())
        return problem;
    return folder.sync();
}

} // namespace

QString accounts::systemFileName() {
    return systemFile();
}

accounts::Stored accounts::load() {
    Stored stored;
    const QString system = systemFileName();
    // A system file that cannot be checked or trusted might hold accounts, or be meant to:
    // the user's file must not stand in for it.
    if (const LaterText problem = systemFileProblem(); !problem.isEmpty()) {
        stored.file = system;
        stored.error = problem.text();
        return stored;
    }
    if (QFileInfo::exists(system)) {
        QFile probe(system);
        if (!probe.open(QIODevice::ReadOnly)) {
            stored.file = system;
            stored.error =
                QCoreApplication::translate("orvelo::settings", "no se puede leer %1: %2")
                    .arg(system, probe.errorString());
            return stored;
        }
        IniFile settings = systemSettings();
        stored.hashes = readAccounts(settings);
        if (!stored.hashes.isEmpty()) {
            stored.file = system;
            stored.system = true;
            return stored;
        }
    }
    stored.file = fileName();
    // Unreadable, the user's file might hold changed passwords: not the factory ones then.
    stored.error = unreadable();
    if (stored.error.isEmpty())
        stored.hashes = hashes();
    return stored;
}

QHash<QString, QString> accounts::hashes() {
    IniFile settings = programSettings();
    return readAccounts(settings);
}

QString accounts::store(const QHash<QString, QString> &hashes) {
    IniFile settings = programSettings();
    return writeAccounts(settings, hashes, 0600, gid_t(-1), 0700);
}

QString accounts::storeSystem(const QHash<QString, QString> &hashes) {
    const QByteArray groupName = QString(kSystemGroup).toLocal8Bit();
    const group *entry = ::getgrnam(groupName.constData());
    if (!entry)
        return QCoreApplication::translate(
                   "orvelo::settings", "no existe el grupo %1; créelo con: groupadd --system %1")
            .arg(kSystemGroup);
    // The folder is searched by the group's members: 0755, as the rest of /etc.
    IniFile settings = systemSettings();
    return writeAccounts(settings, hashes, 0640, entry->gr_gid, 0755);
}

void accounts::useSystemFolder(const QString &folder) {
    files().systemFolder = folder;
}

// --- sensor: the temperature source -----------------------------------------------------------

QString sensor::source() {
    return text(kSource);
}

std::optional<double> sensor::staleSeconds() {
    return decimal(kStaleSeconds);
}

QString sensor::sysfsRoot() {
    return text(kSysfsRoot);
}

std::optional<double> sensor::adcMin() {
    return decimal(kAdcMin);
}

std::optional<double> sensor::adcMax() {
    return decimal(kAdcMax);
}

QHash<QString, QString> sensor::modbus() {
    keySpec(kModbusKeys);
    IniFile settings = programSettings();
    settings.beginGroup(kModbusGroup);
    QHash<QString, QString> out;
    for (const QString &key : settings.childKeys())
        out.insert(key, settings.value(key).toString().trimmed());
    return out;
}

std::optional<double> sensor::enclosure(QLatin1StringView key) {
    if (!key.startsWith(QLatin1StringView("sensor/enclosure/")))
        qFatal("settings: %s is no key of the simulated enclosure", key.data());
    if (key == kEnclosureStart && !storedText(key))
        return enclosure(kEnclosureAmbient);
    return decimal(key);
}

// --- control: the control cycle ----------------------------------------------------------------

double control::hysteresis() {
    return *decimal(kHysteresis);
}

bool control::service() {
    return flag(kService);
}

std::optional<QString> control::mode() {
    return checked(kMode);
}

// --- pid: the PID law's terms (control/mode=pid) ------------------------------------------------

std::optional<double> pid::kp() {
    return decimal(kKp);
}

std::optional<double> pid::tiSeconds() {
    return decimal(kTiSeconds);
}

std::optional<double> pid::tdSeconds() {
    return decimal(kTdSeconds);
}

std::optional<int> pid::cycleSeconds() {
    const std::optional<double> seconds = decimal(kCycleSeconds);
    return seconds ? std::optional(static_cast<int>(*seconds)) : std::nullopt;
}

// --- service: talvord's socket and stored set points -------------------------------------------

QString service::socket() {
    return text(kSocket);
}

QString service::stateFile() {
    return text(kStateFile);
}

// --- log: the daily data log ------------------------------------------------------------------

bool datalog::enabled() {
    // The monitor keeps no log unless its file asks for one: absent or bad, it is off there.
    if (QCoreApplication::applicationName() == kMonitor) {
        const std::optional<QString> v = storedText(kEnabled);
        if (!v || !problemWith(keySpec(kEnabled), *v).isEmpty())
            return false;
    }
    return flag(kEnabled);
}

QString datalog::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString datalog::folder() {
    return text(kFolder, defaultFolder());
}

QString datalog::controllerFolder() {
    const IniFile controller(userFile(kController));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kController;
    return controller.value(kFolder, data).toString();
}

int datalog::keepDays() {
    return static_cast<int>(*decimal(kKeepDays));
}

// --- mqtt: the broker (talvor publishes, miravel follows) --------------------------------------

QString mqtt::host() {
    return text(kHost);
}

QString mqtt::port() {
    return text(kPort);
}

QString mqtt::topic() {
    const QString host = QSysInfo::machineHostName();
    const QString fallback =
        QStringLiteral("orvelo/") + (host.isEmpty() ? QStringLiteral("talvor") : host);
    return text(kTopic, fallback);
}

QString mqtt::plantRoot() {
    return text(kTopic, QStringLiteral("orvelo"));
}

QString mqtt::clientId() {
    return text(kClientId);
}

QString mqtt::username() {
    return text(kUsername);
}

QString mqtt::passwordFile() {
    return text(kPasswordFile);
}

bool mqtt::tls() {
    return flag(kTls);
}

QString mqtt::caFile() {
    return text(kCaFile);
}

bool mqtt::discovery() {
    return flag(kDiscovery);
}

QString mqtt::discoveryPrefix() {
    return text(kDiscoveryPrefix);
}

bool mqtt::acceptSetPoints() {
    return flag(kAcceptSetPoints);
}

// --- plant: what miravel's plant view keeps of what peers publish ------------------------------

int plant::maxNameBytes() {
    return static_cast<int>(*decimal(kMaxNameBytes));
}

int plant::maxControllers() {
    return static_cast<int>(*decimal(kMaxControllers));
}

int plant::forgetMinutes() {
    return static_cast<int>(*decimal(kForgetMinutes));
}

// --- source: where miravel's values come from -------------------------------------------------

QString source::kind() {
    return text(kKind);
}

// --- ui: how the programs speak ---------------------------------------------------------------

QString ui::language() {
    return text(kLanguage);
}

} // namespace orvelo::settings
