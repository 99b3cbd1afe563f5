// talvor-passwd USER: sets or changes a controller account's password.
#include "common/commandline.h"
#include "common/language.h"
#include "common/output.h"
#include "common/settings.h"
#include "shell/accounts.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input, without echo when it is a terminal.
QString readSecret(const QString &prompt) {
    // The prompt goes to stderr, so stdout carries only the result lines that printOut writes.
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Echo is turned off only for a terminal; piped input is read as it is.
    const bool tty = ::isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        ::tcgetattr(STDIN_FILENO, &saved);
        // Only ECHO is cleared from a copy of the saved settings, so line input with Enter still
        // works as before.
        termios quiet = saved;
        // TCSAFLUSH also discards any typed-ahead input that has not been read yet.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // At end of input, line stays empty, and main then refuses the empty password.
    std::getline(std::cin, line);
    // The saved settings are restored and a newline is printed, because the user's Enter was not
    // echoed.
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return QString::fromStdString(line);
}

// Returns 1 so that main can write "return fail(...)" and exit with that status.
int fail(const QString &text) {
    std::fprintf(stderr, "talvor-passwd: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    // Chosen first because the help text below already asks for the system file's name.
    orvelo::settings::useProgram(orvelo::settings::kController);
    // Read before the application exists: no catalogue is loaded yet, these stay in Spanish.
    orvelo::CommandLine commandLine(
        QStringLiteral("talvor-passwd"),
        QCoreApplication::translate(
            "orvelo::talvor-passwd",
            "uso: talvor-passwd [--system] USUARIO\n"
            "Cambia la contraseña de una cuenta del controlador talvor: en el archivo "
            "del usuario o,\ncon --system (como root), en el archivo del sistema %1, "
            "que entonces es\nla única fuente de cuentas.")
            .arg(orvelo::settings::accounts::systemFileName()),
        {});
    const QCommandLineOption systemOption(
        QStringLiteral("system"),
        QCoreApplication::translate("orvelo::talvor-passwd",
                                    "Cambia la cuenta en el archivo del sistema (como root)."));
    commandLine.addOption(systemOption);
    commandLine.acceptPositionals();
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    const QStringList args = commandLine.positionalArguments();
    // Exactly one user name is accepted; a single argument such as "-x" is refused rather than
    // taken as a user.
    if (args.size() != 1 || args.at(0).startsWith(QLatin1Char('-')))
        return commandLine.refuse();
    const bool system = commandLine.isSet(systemOption);
    QCoreApplication app(argc, argv);
    orvelo::useLanguage();

    // The root check comes before any prompt, so a non-root --system run asks for nothing.
    if (system && ::geteuid() != 0)
        return fail(QCoreApplication::translate("orvelo::talvor-passwd",
                                                "--system escribe %1: ejecútelo como root")
                        .arg(orvelo::settings::accounts::systemFileName()));
    const QString user = args.at(0);
    const QString first =
        readSecret(QCoreApplication::translate("orvelo::talvor-passwd", "Contraseña nueva: "));
    // An empty first entry is refused before the repeat prompt is shown.
    if (first.isEmpty())
        return fail(QCoreApplication::translate("orvelo::talvor-passwd",
                                                "la contraseña no puede estar vacía; nada cambió"));
    const QString second =
        readSecret(QCoreApplication::translate("orvelo::talvor-passwd", "Repita la contraseña: "));
    if (first != second)
        return fail(QCoreApplication::translate("orvelo::talvor-passwd",
                                                "las contraseñas no coinciden; nada cambió"));
    // --system picks the scope; a non-empty returned string means the change failed, and it is
    // printed unchanged.
    const QString error = orvelo::Accounts::setPassword(
        user, first, system ? orvelo::Accounts::Scope::System : orvelo::Accounts::Scope::User);
    if (!error.isEmpty())
        return fail(error);
    const QString changed =
        QCoreApplication::translate("orvelo::talvor-passwd", "Contraseña de %1 cambiada en %2")
            .arg(user, system ? orvelo::settings::accounts::systemFileName()
                              : orvelo::settings::fileName());
    orvelo::printOut(changed + u'\n');
    if (system) {
        // After a system write, the account names come back from load() sorted, printed as e.g.
        // "Cuentas del sistema: a, b".
        QStringList users = orvelo::settings::accounts::load().hashes.keys();
        users.sort();
        orvelo::printOut(
            QCoreApplication::translate("orvelo::talvor-passwd", "Cuentas del sistema: %1")
                .arg(users.join(QStringLiteral(", "))) +
            u'\n');
    }
    return orvelo::outputExitStatus(QStringLiteral("talvor-passwd"), 0);
}
