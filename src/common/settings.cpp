#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

namespace orvelo::settings {

// --- program identity -------------------------------------------------------------------

void useProgram(QLatin1StringView application) {
    QCoreApplication::setOrganizationName(kOrganisation);
    QCoreApplication::setApplicationName(application);
    QSettings::setDefaultFormat(QSettings::IniFormat);
}

QString fileName() {
    return QSettings().fileName();
}

void reload() {
    QSettings().sync();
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

QString io::device() {
    return QSettings().value(kDevice, simulatedDevice()).toString();
}

QString io::base() {
    return QSettings().value(kBase, QStringLiteral("0x104")).toString();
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

QHash<QString, QString> accounts::hashes() {
    QSettings settings;
    settings.beginGroup(kGroup);
    QHash<QString, QString> out;
    for (const QString &user : settings.childKeys())
        out.insert(user, settings.value(user).toString());
    return out;
}

QString accounts::store(const QHash<QString, QString> &hashes) {
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.remove(QString());
    for (auto it = hashes.begin(); it != hashes.end(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("no se pudo escribir %1").arg(settings.fileName());
    return {};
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

double sensor::staleSeconds() {
    const double s = number(kStaleSeconds, 5.0).value_or(5.0);
    return s > 0 ? s : 5.0;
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

} // namespace orvelo::settings
