// talvord: the control loop as a service, with no display and no login. It controls from its
// start with the set points it stored last, answers talvorctl on its local socket, and tells
// systemd when it is ready and, after every cycle, that it is alive.
#include "common/commandline.h"
#include "common/filekind.h"
#include "common/language.h"
#include "common/secureexec.h"
#include "common/settings.h"
#include "common/termsignals.h"
#include "sensor/sensorreader.h"
#include "service/controlserver.h"
#include "service/journal.h"
#include "service/sdnotify.h"
#include "station/controlloop.h"
#include "station/portdriver.h"
#include "station/privileges.h"
#include "station/station.h"
#include "station/wiring.h"
#include "trend/seriallink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

using namespace orvelo;

namespace {

// The group whose members may use the socket.
const QString kServiceGroup = QStringLiteral("orvelo");

// A device's failures in the journal, once per run of failures; its state is in the status.
template <typename Device> void journalFailures(Device *device) {
    QObject::connect(device, &Device::failed,
                     [](const QString &message) { journal(Level::Error, message); });
}

} // namespace

int main(int argc, char *argv[]) {
    // Until the application object exists no translator can be installed, and the language is
    // in the file --config names: what is said before it is in these words.
    CommandLine commandLine(
        QStringLiteral("talvord"),
        QStringLiteral("uso: talvord [--config FICHERO]   (por omisión /etc/orvelo/talvord.ini)"),
        QStringLiteral("El control de temperatura como servicio, sin pantalla; talvorctl lo "
                       "consulta por su\nsocket local."));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Archivo de ajustes del servicio."),
                                          QStringLiteral("FICHERO"), settings::kServiceConfig);
    commandLine.addOption(configOption);
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    settings::useFile(settings::kService, commandLine.value(configOption));
    // The card file and the data log stay where the service has always kept them under its unit
    // ($XDG_DATA_HOME/orvelo/talvord), whatever file it reads.
    QCoreApplication::setOrganizationName(QStringLiteral("orvelo"));
    const QString config = settings::fileName();
    // Without its file the service would drive the factory card and say it runs: a file that
    // is there but cannot be read, or one named that is not there, stops it. The installed
    // file alone may be missing (every key has a default).
    const QString unreadable = settings::unreadable();
    const bool missing = unreadable.isEmpty() && !QFileInfo::exists(config);
    if (!unreadable.isEmpty() || (missing && commandLine.isSet(configOption))) {
        journal(Level::Critical,
                missing
                    ? QStringLiteral("no se puede leer %1: %2").arg(config, systemReason(ENOENT))
                    : unreadable);
        return 1;
    }
    // Given the capability by the kernel (a file capability), the invoker chose the file: the
    // card's ports then come from it only when root alone can change it.
    if (secureExecution())
        settings::io::useSystemFileOnly();
    // The card's device first, with one thread: then every capability goes (see talvor).
    CardFromSettings card = openCardFromSettings();
    // The socket too, while it can still be given its group (root loses CAP_CHOWN below). A
    // service without its socket could not be told anything: it does not start.
    const QString socketPath = settings::service::socket();
    ListeningSocket listening = ControlServer::openSocket(socketPath, kServiceGroup);
    if (!listening.problem.isEmpty()) {
        journal(
            Level::Critical,
            QStringLiteral("no se puede escuchar en %1: %2").arg(socketPath, listening.problem));
        return 1;
    }
    if (const QString failure = dropCapabilities(); !failure.isEmpty()) {
        journal(Level::Critical,
                QStringLiteral("no se pueden soltar las capacidades del proceso: %1").arg(failure));
        return 1;
    }

    QCoreApplication app(argc, argv);
    useLanguage();
    openServiceManagerLine();
    if (missing)
        journal(Level::Warning, QCoreApplication::translate(
                                    "orvelo::talvord", "no se puede leer %1: valores por omisión")
                                    .arg(config));
    for (const QString &bad : settings::badValues(settings::kService))
        journal(Level::Warning, QStringLiteral("%1: %2").arg(config, bad));
    PortDriver &port = PortDriver::instance();
    port.setBackend(std::move(card.backend));
    if (!card.notice.isEmpty())
        journal(Level::Error, card.notice);
    journalFailures(&port);

    // The station, with the band it stored last, or the factory band.
    Station station;
    QObject::connect(&station, &Station::failed, [](const QString &, const QString &message) {
        journal(Level::Error, message);
    });
    const QString stateFile = settings::service::stateFile();
    QString problem;
    const std::optional<Band> stored = station.keepBandIn(stateFile, &problem);
    if (stored)
        journal(Level::Info, QCoreApplication::translate("orvelo::talvord",
                                                         "set points de %1: mínimo %2, máximo %3")
                                 .arg(stateFile)
                                 .arg(stored->min)
                                 .arg(stored->max));
    else
        journal(Level::Warning,
                QCoreApplication::translate(
                    "orvelo::talvord", "sin set points guardados en %1 (%2): mínimo -70, máximo 50")
                    .arg(stateFile, problem));
    station.startOutputs();
    const ControlWiring wiring = controlWiring();
    if (!wiring.lawProblem.isEmpty())
        journal(Level::Error,
                QCoreApplication::translate("orvelo::talvord",
                                            "%1: %2: el puerto B queda en 0 hasta que se corrija")
                    .arg(config, wiring.lawProblem));
    ControlLoop &loop = *station.startLoop(wiring, stored.value_or(Band{}));
    journalFailures(loop.serialLink());
    journalFailures(&loop.sensor()->reporter());
    QObject::connect(&loop, &ControlLoop::setPointsChanged, [](Band band) {
        journal(Level::Notice,
                QCoreApplication::translate("orvelo::talvord", "set points: mínimo %1, máximo %2")
                    .arg(band.min)
                    .arg(band.max));
    });

    ControlServer server(station);
    QObject::connect(&server, &ControlServer::message, [](int level, const QString &text) {
        journal(static_cast<Level>(level), text);
    });
    server.serve(std::move(listening));

    // Leaving writes 0 to port B first, as the window's exits do.
    const QString signalProblem = installTerminationSignals([] {
        Out32(cardAddress(CardRegister::PortB), 0);
        journal(Level::Info, QCoreApplication::translate("orvelo::talvord", "fin: puerto B en 0"));
        QCoreApplication::quit();
    });
    if (!signalProblem.isEmpty())
        journal(Level::Error,
                QCoreApplication::translate("orvelo::talvord",
                                            "no se pueden atender SIGTERM/SIGINT/SIGHUP (%1): al "
                                            "detenerlo el puerto B no se pone en 0")
                    .arg(signalProblem));

    // The watchdog is fed by the cycle itself: a stuck cycle stops the pings. A READY=1 the
    // manager's full queue dropped goes again with the next cycle: without it the start fails.
    bool readySaid = false;
    QObject::connect(&loop, &ControlLoop::cycleDone, [&readySaid] {
        if (!readySaid)
            readySaid = notifyServiceManager("READY=1");
        notifyServiceManager("WATCHDOG=1");
    });
    loop.run();
    // The first sample has been written to port B.
    readySaid = notifyServiceManager("READY=1");
    journal(Level::Info, QCoreApplication::translate("orvelo::talvord", "en marcha: %1, socket %2")
                             .arg(config, socketPath));
    return QCoreApplication::exec();
}
