#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <cmath>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvelo::settings {

// --- program identity -------------------------------------------------------------------

void useProgram(QLatin1StringView application) {
    QCoreApplication::setOrganizationName(kOrganisation);
    QCoreApplication::setApplicationName(application);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Qt would take the system folder from XDG_CONFIG_DIRS, which whoever starts the program sets.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QStringLiteral(ORVELO_SYSTEM_SETTINGS_DIR));
}

void useFile(const QString &path) {
    // QSettings names its file <folder>/<organisation>/<application>.ini: the path is cut into
    // those three, for every scope, so that the fallbacks are the same file.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QCoreApplication::setOrganizationName(QFileInfo(folder).fileName());
    QCoreApplication::setApplicationName(file.completeBaseName());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString above = QFileInfo(folder).absolutePath();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, above);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, above);
}

QString fileName() {
    return QSettings().fileName();
}

void reload() {
    QSettings().sync();
}

namespace {
QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

QString unreadable() {
    const QString file = fileName();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == ENOENT)
        return {};
    return QStringLiteral("no se puede leer %1: %2").arg(file, systemReason());
}

void write(QAnyStringView key, const QVariant &value) {
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

void remove(QAnyStringView key) {
    QSettings settings;
    settings.remove(key);
    settings.sync();
}

// --- serial ---------------------------------------------------------------------------------

QString serial::device() {
    return QSettings().value(kDevice, QStringLiteral("/dev/ttyS0")).toString();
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

QSettings systemSettings() {
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, kOrganisation,
                     QCoreApplication::applicationName());
}

// Empty when the system file is absent or can be trusted; else why it cannot be used.
QString systemFileProblem() {
    const QString file = systemSettings().fileName();
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT
                   ? QString()
                   : QStringLiteral("no se puede consultar %1: %2").arg(file, systemReason());
    const QString folder = QFileInfo(file).absolutePath();
    struct stat dir {};
    const QString mode = QStringLiteral("%1 es de uid %2 con modo %3: ha de ser de root y solo "
                                        "root puede modificarlo");
    if (::stat(QFile::encodeName(folder).constData(), &dir) != 0)
        return QStringLiteral("no se puede consultar %1: %2").arg(folder, systemReason());
    if (dir.st_uid != 0 || (dir.st_mode & 022))
        return mode.arg(folder).arg(dir.st_uid).arg(dir.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 no es un archivo").arg(file);
    if (st.st_uid != 0 || (st.st_mode & 022))
        return mode.arg(file).arg(st.st_uid).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QVariant ioValue(QAnyStringView key, const QVariant &fallback) {
    if (!ioFromSystemOnly())
        return QSettings().value(key, fallback);
    if (!systemFileProblem().isEmpty())
        return fallback;
    QSettings settings = systemSettings();
    settings.setFallbacksEnabled(false);
    return settings.value(key, fallback);
}

} // namespace

QString io::device() {
    return ioValue(kDevice, simulatedDevice()).toString();
}

QString io::base() {
    return ioValue(kBase, QStringLiteral("0x104")).toString();
}

void io::useSystemFileOnly(bool only) {
    ioFromSystemOnly() = only;
}

QString io::sourceFile() {
    if (!ioFromSystemOnly())
        return fileName();
    const QString problem = systemFileProblem();
    return problem.isEmpty() ? systemSettings().fileName()
                             : QStringLiteral("valores de fábrica, pues %1").arg(problem);
}

bool io::heartbeat() {
    return QSettings().value(kHeartbeat, false).toBool();
}

// --- report: the shift report ---------------------------------------------------------------

QString report::path() {
    const QString fallback =
        QDir::homePath() + QStringLiteral("/VORN/ESCUELA/Progra2/Avbp/cap23/Reporte.txt");
    return QSettings().value(kPath, fallback).toString();
}

// --- accounts: user name -> Argon2id hash ------------------------------------------------------

namespace {

QHash<QString, QString> readAccounts(QSettings &settings) {
    settings.sync();                     // as the file is now, whoever wrote it
    settings.setFallbacksEnabled(false); // never the organisation-wide or system file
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
            return QStringLiteral("no se puede crear la carpeta %1: %2").arg(path, systemReason());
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
            return QStringLiteral("%1 es un enlace simbólico y no se sigue: sustitúyalo por el "
                                  "archivo mismo")
                .arg(file);
        return QStringLiteral("no se puede abrir %1: %2").arg(file, systemReason());
    }
    QString problem;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        problem = systemReason();
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("no es un archivo normal");
    else if (::fchmod(fd, mode) != 0)
        problem = systemReason();
    else if (group != gid_t(-1) && ::fchown(fd, 0, group) != 0)
        problem = systemReason();
    ::close(fd);
    return problem.isEmpty() ? problem
                             : QStringLiteral("no se puede proteger %1: %2").arg(file, problem);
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
    const mode_t savedMask = ::umask(0777 & ~mode);
    settings.setFallbacksEnabled(false);
    settings.beginGroup(accounts::kGroup);
    settings.remove(QString());
    for (auto it = hashes.begin(); it != hashes.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    ::umask(savedMask);
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("no se pudo escribir %1").arg(file);
    return protect(file, mode, group);
}

} // namespace

QString accounts::systemFileName() {
    return systemSettings().fileName();
}

accounts::Stored accounts::load() {
    Stored stored;
    const QString system = systemFileName();
    // A system file that cannot be checked or trusted might hold accounts, or be meant to:
    // the user's file must not stand in for it.
    if (const QString problem = systemFileProblem(); !problem.isEmpty()) {
        stored.file = system;
        stored.error = problem;
        return stored;
    }
    if (QFileInfo::exists(system)) {
        QFile probe(system);
        if (!probe.open(QIODevice::ReadOnly)) {
            stored.file = system;
            stored.error =
                QStringLiteral("no se puede leer %1: %2").arg(system, probe.errorString());
            return stored;
        }
        QSettings settings = systemSettings();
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
    QSettings settings;
    return readAccounts(settings);
}

QString accounts::store(const QHash<QString, QString> &hashes) {
    QSettings settings;
    return writeAccounts(settings, hashes, 0600, gid_t(-1), 0700);
}

QString accounts::storeSystem(const QHash<QString, QString> &hashes) {
    const QByteArray groupName = QString(kSystemGroup).toLocal8Bit();
    const group *entry = ::getgrnam(groupName.constData());
    if (!entry)
        return QStringLiteral("no existe el grupo %1; créelo con: groupadd --system %1")
            .arg(kSystemGroup);
    // The folder is searched by the group's members: 0755, as the rest of /etc.
    QSettings settings = systemSettings();
    return writeAccounts(settings, hashes, 0640, entry->gr_gid, 0755);
}

void accounts::useSystemFolder(const QString &folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder);
}

// --- sensor: the temperature source -----------------------------------------------------------

namespace {
// A stored number, the fallback when the key is absent, empty when it is not a number.
std::optional<double> number(QAnyStringView key, double fallback) {
    const QVariant v = QSettings().value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional(d) : std::nullopt;
}
} // namespace

QString sensor::source() {
    return QSettings().value(kSource).toString().trimmed();
}

std::optional<double> sensor::staleSeconds() {
    const std::optional<double> s = number(kStaleSeconds, 5.0);
    return s && *s >= kStaleMin && *s <= kStaleMax ? s : std::nullopt;
}

QString sensor::sysfsRoot() {
    return QSettings().value(kSysfsRoot, QStringLiteral("/")).toString();
}

std::optional<double> sensor::adcMin() {
    return number(kAdcMin, 0.0);
}

std::optional<double> sensor::adcMax() {
    return number(kAdcMax, 100.0);
}

QHash<QString, QString> sensor::modbus() {
    QSettings settings;
    settings.beginGroup(kModbusGroup);
    QHash<QString, QString> out;
    for (const QString &key : settings.childKeys())
        out.insert(key, settings.value(key).toString().trimmed());
    return out;
}

// --- control: the control cycle ----------------------------------------------------------------

double control::hysteresis() {
    const double h = number(kHysteresis, 0.0).value_or(0.0);
    return h > 0 ? h : 0.0;
}

bool control::service() {
    return QSettings().value(kService, false).toBool();
}

// --- service: talvord's socket and stored set points -------------------------------------------

QString service::socket() {
    return QSettings().value(kSocket, QStringLiteral("/run/orvelo/talvord.sock")).toString();
}

QString service::stateFile() {
    return QSettings().value(kStateFile, QStringLiteral("/var/lib/orvelo/setpoints")).toString();
}

// --- log: the daily data log ------------------------------------------------------------------

bool datalog::enabled() {
    return QSettings().value(kEnabled, true).toBool();
}

QString datalog::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString datalog::folder() {
    return QSettings().value(kFolder, defaultFolder()).toString();
}

QString datalog::controllerFolder() {
    const QSettings controller(QSettings::IniFormat, QSettings::UserScope, kOrganisation,
                               kController);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kController;
    return controller.value(kFolder, data).toString();
}

int datalog::keepDays() {
    bool ok = false;
    const int days = QSettings().value(kKeepDays, 90).toString().trimmed().toInt(&ok);
    return ok && days >= 0 ? days : 90;
}

// --- mqtt: the broker (talvor publishes, miravel follows) --------------------------------------

QString mqtt::host() {
    return QSettings().value(kHost).toString().trimmed();
}

QString mqtt::port() {
    return QSettings().value(kPort, QStringLiteral("1883")).toString().trimmed();
}

QString mqtt::topic() {
    const QString host = QSysInfo::machineHostName();
    const QString fallback =
        QStringLiteral("orvelo/") + (host.isEmpty() ? QStringLiteral("talvor") : host);
    return QSettings().value(kTopic, fallback).toString();
}

QString mqtt::plantRoot() {
    return QSettings().value(kTopic, QStringLiteral("orvelo")).toString();
}

QString mqtt::clientId() {
    return QSettings().value(kClientId).toString();
}

QString mqtt::username() {
    return QSettings().value(kUsername).toString();
}

QString mqtt::passwordFile() {
    return QSettings().value(kPasswordFile).toString();
}

bool mqtt::tls() {
    return QSettings().value(kTls, false).toBool();
}

QString mqtt::caFile() {
    return QSettings().value(kCaFile).toString();
}

bool mqtt::discovery() {
    return QSettings().value(kDiscovery, false).toBool();
}

QString mqtt::discoveryPrefix() {
    return QSettings().value(kDiscoveryPrefix, QStringLiteral("homeassistant")).toString();
}

// --- source: where miravel's values come from -------------------------------------------------

QString source::kind() {
    return QSettings().value(kKind, QString(kSerial)).toString().trimmed();
}

} // namespace orvelo::settings
