#pragma once

#include <QString>

namespace orvelo {

// The controller's accounts: Argon2id hash strings in the settings group "accounts",
// one key per user name. Without that group the three built-in accounts apply.
class Accounts {
public:
    enum class Result { Accepted, WrongPassword, UnknownUser };

    // Exact, case-sensitive user name; the password is verified in constant time and an
    // unknown name costs one verification too, so timing does not reveal which names exist.
    static Result check(const QString &user, const QString &password);

    // A new Argon2id hash string for a password (empty on failure).
    static QString hash(const QString &password);

    static QString settingsGroup() { return QStringLiteral("accounts"); }
};

} // namespace orvelo
