#pragma once

#include <QString>

#include <functional>

namespace orvelo {

// The controller's accounts: Argon2id hash strings in the settings group "accounts",
// one key per user name. Without that group the three built-in accounts apply.
class Accounts {
public:
    // Unavailable: libsodium could not be initialised, so no password can be checked.
    enum class Result { Accepted, WrongPassword, UnknownUser, Unavailable };

    // Exact, case-sensitive user name; the password is verified in constant time and an
    // unknown name costs one verification too, so timing does not reveal which names exist.
    static Result check(const QString &user, const QString &password);

    // Replaces libsodium's initialisation (tests); empty: the real one.
    static void setInitialiser(std::function<bool()> init);

    // A new Argon2id hash string for a password (empty on failure).
    static QString hash(const QString &password);

    // Sets a user's password in the settings. The first time, the built-in accounts are
    // copied into the settings too, so that changing one does not drop the others.
    // Returns an error text, empty on success.
    static QString setPassword(const QString &user, const QString &password);
};

} // namespace orvelo
