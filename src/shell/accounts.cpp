#include "accounts.h"

#include <QSettings>
#include <sodium.h>

#include <utility>

namespace orvelo {

namespace {

// Hashes of the three documented accounts, used while the settings hold none.
const std::pair<const char *, const char *> kBuiltIn[] = {
    {"Operador", "$argon2id$v=19$m=65536,t=2,p=1$hdQK7ct5XhQnpaWxMkULRQ$"
                 "kEkY1tHWZ+bnAT+LDZ9F6XLeanHoNssfx4hTeGyVRy4"},
    {"Mantenimiento", "$argon2id$v=19$m=65536,t=2,p=1$Gsx2sH598gYcw81FB0+kJA$"
                      "kgcT3X4LnMhcMt3wmpt777fp1asaGZoWei0dga57YJU"},
    {"Ingenieria", "$argon2id$v=19$m=65536,t=2,p=1$Ff4mmSObOxnO0ekZCFgv6w$"
                   "xKP+AbDgbElPbvGWxvBH4tgxAi3B1ToHijbdEQxbv34"},
};

// Verified against for unknown names so that they cost the same as known ones.
const char *const kDecoy = "$argon2id$v=19$m=65536,t=2,p=1$GkpTHWP442DTw5d4dR62Qg$"
                           "8joF8jmmjW9KNvDdWPWK3heM2G1hPsDseWDfCwUiN4k";

bool ensureSodium() {
    return sodium_init() >= 0;
}

QByteArray storedHash(const QString &user) {
    QSettings settings;
    settings.beginGroup(Accounts::settingsGroup());
    const QStringList users = settings.childKeys();
    if (!users.isEmpty())
        return users.contains(user) ? settings.value(user).toString().toLatin1() : QByteArray();
    for (const auto &[name, hash] : kBuiltIn) {
        if (user == QLatin1String(name))
            return QByteArray(hash);
    }
    return {};
}

bool verify(const QByteArray &hash, const QByteArray &password) {
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

} // namespace

Accounts::Result Accounts::check(const QString &user, const QString &password) {
    if (!ensureSodium())
        return Result::WrongPassword;
    const QByteArray pw = password.toUtf8();
    const QByteArray hash = storedHash(user);
    if (hash.isEmpty()) {
        verify(QByteArray(kDecoy), pw);
        return Result::UnknownUser;
    }
    return verify(hash, pw) ? Result::Accepted : Result::WrongPassword;
}

QString Accounts::hash(const QString &password) {
    if (!ensureSodium())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

QString Accounts::setPassword(const QString &user, const QString &password) {
    if (user.isEmpty() || user.contains(QLatin1Char('/')) || user.contains(QLatin1Char('\\')))
        return QStringLiteral("nombre de usuario no válido: %1").arg(user);
    if (password.isEmpty())
        return QStringLiteral("la contraseña no puede estar vacía");
    const QString hashed = hash(password);
    if (hashed.isEmpty())
        return QStringLiteral("no se pudo calcular el hash de la contraseña");
    QSettings settings;
    settings.beginGroup(settingsGroup());
    if (settings.childKeys().isEmpty()) {
        for (const auto &[name, builtIn] : kBuiltIn)
            settings.setValue(QLatin1String(name), QLatin1String(builtIn));
    }
    settings.setValue(user, hashed);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("no se pudo escribir %1").arg(settings.fileName());
    return {};
}

} // namespace orvelo
