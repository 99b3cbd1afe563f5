#include "shell/lifecycle.h"

#include "common/commandline.h"
#include "common/language.h"
#include "common/notice.h"
#include "common/secureexec.h"
#include "common/settings.h"
#include "resources/fonts.h"
#include "resources/icon.h"
#include "shell/accessibles.h"
#include "shell/controllerstyle.h"
#include "shell/windows.h"
#include "station/privileges.h"
#include "station/wiring.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    using namespace orvelo;
    // Before the card: --help opens nothing.
    // Read before the application exists: no catalogue is loaded yet, these stay in Spanish.
    CommandLine commandLine(
        QStringLiteral("talvor"),
        QCoreApplication::translate("orvelo::talvor", "uso: talvor [--help | --version]"),
        QCoreApplication::translate(
            "orvelo::talvor",
            "Controlador de temperatura del recinto: abre la ventana de inicio de "
            "sesión.\nLee sus ajustes de ~/.config/Orvelo/talvor.ini (bajo "
            "$XDG_CONFIG_HOME si está definida)."));
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    settings::useProgram(settings::kController);
    // Started with a capability, its invoker chose the environment and the user's file: the
    // card's ports come from the system-wide file alone, and Qt loads only what is installed.
    const bool secure = secureExecution();
    if (secure)
        settings::io::useSystemFileOnly();
    // First of all, with one thread and no window: the card's ports are asked for while the
    // process may still hold CAP_SYS_RAWIO, which ioperm (or the open of /dev/port) needs only
    // then, and then every capability goes for the rest of the run. A process that cannot give
    // them up does not go on with them (nothing has been touched yet).
    // Attached to talvord (control/service), talvor opens no card: the service owns it.
    CardFromSettings card = attachedToService() ? CardFromSettings{} : openCardFromSettings();
    if (const QString failure = dropCapabilities(); !failure.isEmpty()) {
        const QByteArray text =
            QCoreApplication::translate("orvelo::talvor",
                                        "talvor: no se pueden soltar las capacidades del "
                                        "proceso, no se sigue con ellas: %1\n")
                .arg(failure)
                .toLocal8Bit();
        std::fputs(text.constData(), stderr);
        return 1;
    }

    if (secure)
        confineQt(argc);
    QApplication app(argc, argv);
    useLanguage();
    useDesignApplicationFont();
    useControllerStyle();
    installShellAccessibles();
    QApplication::setWindowIcon(orveloIcon());

    PortDriver::instance().setBackend(std::move(card.backend));
    if (!card.notice.isEmpty())
        showNotice(nullptr, QMessageBox::Critical, QStringLiteral("cardBaseBox"), card.notice);
    if (const QString problem = settings::unreadable(); !problem.isEmpty()) {
        std::fprintf(stderr, "talvor: %s\n", qPrintable(problem));
        showNotice(nullptr, QMessageBox::Critical, QStringLiteral("settingsBox"),
                   QCoreApplication::translate(
                       "orvelo::talvor",
                       "Los ajustes no se pueden leer: %1.\n\nNo se usan en su lugar "
                       "las cuentas de fábrica: nadie inicia sesión con las cuentas "
                       "de ese archivo, y los demás ajustes toman su valor de fábrica "
                       "hasta que se corrija el permiso y se reinicie el programa.")
                       .arg(problem));
    }
    if (const QStringList bad = settings::badValues(settings::kController); !bad.isEmpty())
        showNotice(
            nullptr, QMessageBox::Warning, QStringLiteral("badSettingsBox"),
            QCoreApplication::translate("orvelo::talvor", "Ajustes de %1 que no son válidos:\n%2")
                .arg(settings::fileName(), bad.join(QLatin1Char('\n'))));
    if (!attachedToService())
        if (const QString problem = controlLawFromSettings().problem; !problem.isEmpty())
            showNotice(nullptr, QMessageBox::Critical, QStringLiteral("controlLawBox"),
                       QCoreApplication::translate(
                           "orvelo::talvor",
                           "Ajuste de control de %1 que no es válido:\n%2\n\nEl puerto B "
                           "queda en 0 hasta que se corrija y se reinicie el programa.")
                           .arg(settings::fileName(), problem));
    installControllerSignalHandling();
    Windows::instance().showLogin();
    return QApplication::exec();
}
