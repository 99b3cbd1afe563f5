#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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

} // namespace orvelo::settings
