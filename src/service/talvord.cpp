// talvord: the control loop as a service, with no display and no login. It controls from its
// start with the set points it stored last, answers talvorctl on its local socket, and tells
// systemd when it is ready and, after every cycle, that it is alive.
#include "common/settings.h"
#include "common/termsignals.h"
#include "datalog/datalog.h"
#include "mqtt/brokersettings.h"
#include "mqtt/telemetrypublisher.h"
#include "sensor/sensorreader.h"
#include "service/controlserver.h"
#include "service/journal.h"
#include "service/sdnotify.h"
#include "station/controlloop.h"
#include "station/portdriver.h"
#include "station/privileges.h"
#include "station/statefile.h"
#include "station/wiring.h"
#include "trend/seriallink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

using namespace orvelo;

namespace {

// The group whose members may use the socket.
const QString kServiceGroup = QStringLiteral("orvelo");

// --config FILE, or the default; empty with usage on a bad command line.
std::optional<QString> configPath(int argc, char *argv[]) {
    QString path = settings::kServiceConfig;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--config" && i + 1 < argc)
            path = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith("--config="))
            path = QString::fromLocal8Bit(arg.mid(9));
        else
            return std::nullopt;
    }
    return path;
}

// A device's failures in the journal, once per run of failures; its state is in the status.
template <typename Device> void journalFailures(Device *device) {
    QObject::connect(device, &Device::failed,
                     [](const QString &message) { journal(Level::Error, message); });
}

} // namespace

int main(int argc, char *argv[]) {
    const std::optional<QString> config = configPath(argc, argv);
    if (!config) {
        std::fputs("uso: talvord [--config FICHERO]   (por omisión /etc/orvelo/talvord.ini)\n",
                   stderr);
        return 2;
    }
    settings::useFile(*config);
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
    if (!QFileInfo(*config).isReadable())
        journal(Level::Warning,
                QStringLiteral("no se puede leer %1: valores por omisión").arg(*config));
    for (const QString &bad : settings::badValues(settings::kController))
        journal(Level::Warning, QStringLiteral("%1: %2").arg(*config, bad));
    PortDriver &port = PortDriver::instance();
    port.setBackend(std::move(card.backend));
    if (!card.notice.isEmpty())
        journal(Level::Error, card.notice);
    journalFailures(&port);

    // The set points it stored last, or the factory band.
    const QString stateFile = settings::service::stateFile();
    SetPointPositions start;
    QString problem;
    if (const std::optional<StoredBand> band = readSetPoints(stateFile, &problem)) {
        start = {*positionForSetPoint(band->max), *positionForSetPoint(band->min)};
        journal(Level::Info, QStringLiteral("set points de %1: mínimo %2, máximo %3")
                                 .arg(stateFile)
                                 .arg(band->min)
                                 .arg(band->max));
    } else {
        journal(Level::Warning, QStringLiteral("sin set points guardados en %1 (%2): mínimo -70, "
                                               "máximo 50")
                                    .arg(stateFile, problem));
    }

    ControlLoop loop(controlWiring(), start);
    journalFailures(loop.serialLink());
    journalFailures(&loop.sensor()->reporter());
    QObject::connect(&loop, &ControlLoop::setPointsChanged, [stateFile](int min, int max) {
        journal(Level::Notice,
                QStringLiteral("set points: mínimo %1, máximo %2").arg(min).arg(max));
        if (const QString reason = writeSetPoints(stateFile, {min, max}); !reason.isEmpty())
            journal(Level::Error, QStringLiteral("no se pueden guardar los set points en %1: %2")
                                      .arg(stateFile, reason));
    });

    // The data log and the broker, fed from the cycles as in talvor.
    std::unique_ptr<DataLog> log;
    if (settings::datalog::enabled()) {
        const QString folder = settings::datalog::folder();
        if (folder == settings::datalog::defaultFolder())
            QDir().mkpath(folder);
        log = std::make_unique<DataLog>(folder, settings::datalog::keepDays());
        journalFailures(log.get());
        QObject::connect(&loop, &ControlLoop::cycleDone, log.get(), &DataLog::append);
    }
    std::unique_ptr<TelemetryPublisher> publisher;
    QString brokerStatus;
    const BrokerSetup broker = brokerSetupFromSettings();
    if (!broker.problem.isEmpty()) {
        brokerStatus = QStringLiteral("Broker MQTT %1: no se usa, un ajuste no es válido")
                           .arg(broker.options.host);
        journal(Level::Error, broker.problem);
    } else if (broker.enabled) {
        publisher = std::make_unique<TelemetryPublisher>(broker.options, broker.prefix);
        if (!broker.discoveryPrefix.isEmpty())
            publisher->setDiscovery(broker.discoveryPrefix);
        // Taken as from talvorctl: the same rules, and stored by setPointsChanged above.
        if (broker.acceptSetPoints)
            publisher->acceptSetPoints(
                [&loop](double min, double max) { return loop.applyBand(min, max); },
                [&loop] {
                    return std::optional(BandInForce{loop.minSetPoint(), loop.maxSetPoint()});
                });
        journalFailures(publisher.get());
        QObject::connect(&loop, &ControlLoop::cycleDone, publisher.get(),
                         &TelemetryPublisher::publishCycle);
        publisher->start();
    }

    ControlServer server(loop, [&] {
        ServiceStatus s = loop.status();
        s.log = log ? log->statusText()
                    : QStringLiteral("Registro de datos: desactivado (%1)")
                          .arg(settings::datalog::kEnabled);
        s.broker = publisher ? publisher->statusText() : brokerStatus;
        return s;
    });
    QObject::connect(&server, &ControlServer::message, [](int level, const QString &text) {
        journal(static_cast<Level>(level), text);
    });
    server.serve(std::move(listening));

    // Leaving writes 0 to port B first, as the window's exits do.
    const QString signalProblem = installTerminationSignals([] {
        Out32(cardAddress(CardRegister::PortB), 0);
        journal(Level::Info, QStringLiteral("fin: puerto B en 0"));
        QCoreApplication::quit();
    });
    if (!signalProblem.isEmpty())
        journal(Level::Error, QStringLiteral("no se pueden atender SIGTERM/SIGINT/SIGHUP (%1): "
                                             "al detenerlo el puerto B no se pone en 0")
                                  .arg(signalProblem));

    // The watchdog is fed by the cycle itself: a stuck cycle stops the pings.
    QObject::connect(&loop, &ControlLoop::cycleDone, [] { notifyServiceManager("WATCHDOG=1"); });
    loop.run();
    // The first sample has been written to port B.
    notifyServiceManager("READY=1");
    journal(Level::Info, QStringLiteral("en marcha: %1, socket %2").arg(*config, socketPath));
    return QCoreApplication::exec();
}
