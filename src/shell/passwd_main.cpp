// talvor-passwd USER: sets or changes a controller account's password.
#include "accounts.h"
#include "settings.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input, without echo when it is a terminal.
QString readSecret(const char *prompt) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const bool tty = ::isatty(STDIN_FILENO);
    termios saved{};
    if (tty) {
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return QString::fromStdString(line);
}

int fail(const QString &text) {
    std::fprintf(stderr, "talvor-passwd: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    orvelo::settings::useProgram(orvelo::settings::kController);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "uso: talvor-passwd USUARIO\n"
                             "Cambia la contraseña de una cuenta del controlador talvor.\n");
        return 2;
    }
    const QString user = args.at(1);
    const QString first = readSecret("Contraseña nueva: ");
    if (first.isEmpty())
        return fail(QStringLiteral("la contraseña no puede estar vacía; nada cambió"));
    const QString second = readSecret("Repita la contraseña: ");
    if (first != second)
        return fail(QStringLiteral("las contraseñas no coinciden; nada cambió"));
    const QString error = orvelo::Accounts::setPassword(user, first);
    if (!error.isEmpty())
        return fail(error);
    std::printf("Contraseña de %s cambiada en %s\n", qPrintable(user),
                qPrintable(orvelo::settings::fileName()));
    return 0;
}
