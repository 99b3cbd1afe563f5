/*
 * Checks and sets operator passwords with libsodium's Argon2id password hashing, over accounts
 * loaded from the settings. When the settings load without error but hold no hashes, three
 * built-in accounts stand in. check and hash record any failure in a process-wide problem string
 * that problem() returns. setPassword validates the name and password, hashes first, and then
 * writes to the system store or the user store, depending on the scope asked for and on where the
 * accounts in force live.
 */
#include "shell/accounts.h"

#include "common/settings.h"

#include <sodium.h>

#include <cerrno>
#include <utility>

namespace orvelo {

namespace {

// Hashes of the three factory accounts (see the README), used while the settings hold none.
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

// Empty once libsodium is initialised, else why not.
QString sodiumProblem() {
    // sodium_init runs once for the process; its result, failure included, is kept for every later
    // call.
    static const bool ready = ::sodium_init() >= 0;
    return ready ? QString()
                 : Accounts::tr("la biblioteca de contraseñas (libsodium) no se pudo iniciar");
}

// One string shared by all callers; it is written only on failure and never cleared, so it may
// hold an older problem.
QString &lastProblem() {
    static QString problem;
    return problem;
}

// The stored accounts, or the built-in ones while none are stored.
settings::accounts::Stored accountsInForce() {
    settings::accounts::Stored stored = settings::accounts::load();
    // Built-in accounts apply only when loading succeeded and found nothing; a load error is
    // passed on unchanged.
    if (stored.error.isEmpty() && stored.hashes.isEmpty()) {
        for (const auto &[name, hash] : kBuiltIn)
            stored.hashes.insert(QLatin1String(name), QLatin1String(hash));
    }
    return stored;
}

// The stored string carries its own parameters and salt; verification returns 0 only on a match.
bool verify(const QByteArray &hash, const QByteArray &password) {
    return ::crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                      static_cast<unsigned long long>(password.size())) == 0;
}

} // namespace

QString Accounts::problem() {
    return lastProblem();
}

Accounts::Result Accounts::check(const QString &user, const QString &password) {
    if (const QString problem = sodiumProblem(); !problem.isEmpty()) {
        lastProblem() = problem;
        return Result::Unavailable;
    }
    const settings::accounts::Stored stored = accountsInForce();
    if (!stored.error.isEmpty()) {
        lastProblem() = stored.error;
        return Result::Unavailable;
    }
    const QByteArray pw = password.toUtf8();
    // An unknown user yields an empty hash, which selects the decoy path below.
    const QByteArray hash = stored.hashes.value(user).toLatin1();
    if (hash.isEmpty()) {
        // The decoy's result is ignored: an unknown name is always reported as UnknownUser.
        verify(QByteArray(kDecoy), pw);
        return Result::UnknownUser;
    }
    return verify(hash, pw) ? Result::Accepted : Result::WrongPassword;
}

QString Accounts::hash(const QString &password) {
    if (const QString problem = sodiumProblem(); !problem.isEmpty()) {
        lastProblem() = problem;
        return {};
    }
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive operation and memory limits are used; on failure errno supplies the reason
    // recorded as the problem.
    if (::crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        lastProblem() = tr("libsodium no pudo calcular el hash (%1)").arg(qt_error_string(errno));
        return {};
    }
    return QString::fromLatin1(out);
}

QString Accounts::setPassword(const QString &user, const QString &password, Scope scope) {
    // Empty names and names containing a slash or a backslash are refused.
    if (user.isEmpty() || user.contains(QLatin1Char('/')) || user.contains(QLatin1Char('\\')))
        return tr("nombre de usuario no válido: %1").arg(user);
    if (password.isEmpty())
        return tr("la contraseña no puede estar vacía");
    const QString hashed = hash(password);
    if (hashed.isEmpty())
        return tr("no se pudo calcular el hash de la contraseña: %1").arg(problem());
    settings::accounts::Stored stored = accountsInForce();
    if (!stored.error.isEmpty())
        return stored.error;
    // The system store starts from the stored hashes only when they already come from it;
    // otherwise it starts empty, so neither built-in nor per-user accounts are copied into it.
    if (scope == Scope::System) {
        QHash<QString, QString> hashes;
        if (stored.system)
            hashes = stored.hashes;
        hashes.insert(user, hashed);
        return settings::accounts::storeSystem(hashes);
    }
    // Accounts kept in the system store cannot be changed per user; the refusal names the file and
    // the command to use instead.
    if (stored.system)
        return tr("las cuentas están en %1 y solo allí cuentan; cámbielas como "
                  "root con: talvor-passwd --system %2")
            .arg(stored.file, user);
    // With the built-in accounts in force, this first store writes them along with the new hash,
    // so they stay usable afterwards.
    stored.hashes.insert(user, hashed);
    return settings::accounts::store(stored.hashes);
}

} // namespace orvelo
