#pragma once

#include <QCoreApplication>
#include <QString>

namespace orvelo {

// The controller's accounts: Argon2id hash strings in the settings group "accounts",
// one key per user name. A system-wide file with that group is their only source; else the
// user's file; without either the three built-in accounts apply.
class Accounts {
    Q_DECLARE_TR_FUNCTIONS(orvelo::Accounts)

public:
    // Unavailable: no password can be checked (libsodium could not be initialised, or a file
    // that may hold the accounts cannot be used); problem() says why.
    enum class Result { Accepted, WrongPassword, UnknownUser, Unavailable };
    enum class Scope { User, System };

    // Exact, case-sensitive user name; the password is verified in constant time and an
    // unknown name costs one verification too, so timing does not reveal which names exist.
    static Result check(const QString &user, const QString &password);
    // Why the last check was Unavailable, or the last hash failed.
    static QString problem();

    // A new Argon2id hash string for a password (empty on failure, then problem() says why).
    static QString hash(const QString &password);

    // Sets a user's password. In the user's file: the first time, the built-in accounts are
    // copied too, so that changing one does not drop the others; refused while the system
    // file holds the accounts. In the system file (root): only the accounts set there exist.
    // Returns an error text, empty on success.
    static QString setPassword(const QString &user, const QString &password,
                               Scope scope = Scope::User);
};

} // namespace orvelo
