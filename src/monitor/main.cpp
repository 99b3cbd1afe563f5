/*
 * Starts the remote monitor: the command line is handled before any application exists, then the
 * program's settings, language, font, icon and termination handling are set up. The source kind
 * setting chooses one of three paths: the plant view through showPlant, one controller followed
 * through the broker by a TelemetryFollower handed to frmTemperatura, or the serial line. The
 * daily log from the settings goes to the single window, or in plant mode to the plant alone.
 * Broker settings that cannot be used still open a window or plant view, with a warning notice and
 * nothing followed.
 */
#include "common/commandline.h"
#include "common/language.h"
#include "common/notice.h"
#include "datalog/datalog.h"
#include "datalog/logsettings.h"
#include "monitor/frmtemperatura.h"
#include "mqtt/brokersettings.h"
#include "mqtt/telemetryfollower.h"
#include "plant/plantmodel.h"
#include "plant/plantwindow.h"

#include "common/settings.h"
#include "common/termsignals.h"
#include "resources/fonts.h"
#include "resources/icon.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QPointer>

#include <cstdio>

namespace {

// The daily log of what arrives, when log/enabled asks for it.
std::unique_ptr<orvelo::DataLog> makeLog() {
    // Null when the settings ask for no log; the wording is set only on a real one, and the
    // callers pass the possibly null pointer on as it is.
    std::unique_ptr<orvelo::DataLog> log = orvelo::dataLogFromSettings();
    if (log)
        log->setWording(
            QCoreApplication::translate("orvelo::miravel", "El monitor sigue funcionando"),
            QCoreApplication::translate("orvelo::miravel", "Se reintenta con cada valor recibido"));
    return log;
}

// The plant view; double-clicking a controller opens (or raises) its own monitor window on
// a session of its own.
int showPlant(const orvelo::BrokerSetup &broker, const QString &problem) {
    using namespace orvelo;
    const QByteArray root = settings::mqtt::plantRoot().toUtf8();
    QString why = problem;
    // The root is checked only when the broker settings themselves were fine, so the first problem
    // found is the one reported.
    if (why.isEmpty() && !validTopicPrefix(QString::fromUtf8(root)))
        why = QCoreApplication::translate("orvelo::miravel",
                                          "El ajuste %1 = «%2» de %3 no es una raíz de temas "
                                          "válida.")
                  .arg(settings::mqtt::kTopic, QString::fromUtf8(root), settings::fileName());
    // With any problem no connection is made at all: the plant gets a null connection and shows
    // the unusable-broker status instead.
    PlantWindow plant(why.isEmpty() ? PlantWindow::makeConnection(broker.options, root) : nullptr,
                      root, unusableBrokerStatus({}));
    // The minutes are widened to qint64 before multiplying, so a large setting cannot overflow
    // int: 30 minutes gives 1,800,000 ms.
    plant.setLimits({settings::plant::maxNameBytes(), settings::plant::maxControllers(),
                     qint64(settings::plant::forgetMinutes()) * 60 * 1000});
    if (!why.isEmpty())
        showNotice(&plant, QMessageBox::Warning, QStringLiteral("brokerSettingsBox"),
                   why + QCoreApplication::translate("orvelo::miravel",
                                                     "\n\nNo se sigue la planta hasta que se "
                                                     "corrija el ajuste y se reinicie el "
                                                     "programa."));
    // The plant's log is the only one: the windows opened from it log nothing, so that no
    // controller is written twice.
    const std::unique_ptr<DataLog> log = makeLog();
    // The log is owned here and outlives exec(), so the plant only borrows it until showPlant
    // returns.
    if (log) {
        // Every controller's retained temperature arrives at once on connecting.
        log->setQueueLines(16384);
        plant.setLog(log.get());
    }
    // The lambda keeps its own copy, and each window opened from the plant gets a session built
    // from it.
    BrokerOptions single = broker.options;
    // A second session under the same client id would throw the first one off the broker.
    single.clientId.clear();
    QHash<QString, QPointer<frmTemperatura>> monitors;
    QObject::connect(&plant, &PlantWindow::controllerRequested, &plant,
                     [&monitors, single](const QString &prefix) {
                         // A new prefix inserts a null pointer; a window closed by the user is
                         // deleted on close and its QPointer turns null, so the next double-click
                         // builds it anew instead of using a dangling pointer.
                         QPointer<frmTemperatura> &monitor = monitors[prefix];
                         if (!monitor) {
                             // No setLog here: only the plant writes the log.
                             monitor = new frmTemperatura(new TelemetryFollower(single, prefix),
                                                          QString());
                             monitor->setAttribute(Qt::WA_DeleteOnClose);
                             // Shown as "<prefix> — Orvelo" (the display name).
                             monitor->setWindowTitle(prefix);
                         }
                         monitor->show();
                         monitor->raise();
                         monitor->activateWindow();
                     });
    plant.show();
    const int rc = QApplication::exec();
    // Windows still open at exit are deleted here; entries for closed ones are null and deleting
    // them does nothing.
    qDeleteAll(monitors);
    return rc;
}

} // namespace

int main(int argc, char *argv[]) {
    // Before the application: --help needs no display and opens no port.
    orvelo::CommandLine commandLine(
        QStringLiteral("miravel"), QStringLiteral("uso: miravel [--help | --version]"),
        QStringLiteral("Monitor remoto: muestra la temperatura de un controlador (línea serie o "
                       "broker MQTT)\no la vista de planta de todos ellos, según source/kind. Lee "
                       "sus ajustes de\n~/.config/Orvelo/miravel.ini (bajo $XDG_CONFIG_HOME si "
                       "está definida)."));
    // A value means the command line was handled on its own and the program ends with that status;
    // empty means the program goes on.
    if (const std::optional<int> status = commandLine.parse(argc, argv))
        return *status;
    QApplication app(argc, argv);
    orvelo::settings::useProgram(orvelo::settings::kMonitor);
    orvelo::useLanguage();
    orvelo::useDesignApplicationFont();
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(orvelo::orveloIcon());

    // Stopped by the session or a service manager, the monitor still closes its port
    // properly, which also removes the port's lock file.
    const QString reason = orvelo::installTerminationSignals([] { QCoreApplication::quit(); });
    // An empty reason means the handlers are in place; otherwise the monitor still runs, and only
    // stderr is told.
    if (!reason.isEmpty())
        std::fputs(qPrintable(QCoreApplication::translate(
                                  "orvelo::miravel",
                                  "miravel: no se pueden atender las señales de terminación: %1\n")
                                  .arg(reason)),
                   stderr);

    using namespace orvelo;
    // Declared before the window so that the window, which does not own the log, is destroyed
    // first.
    std::unique_ptr<DataLog> log;
    std::unique_ptr<frmTemperatura> window;
    // Only mqtt, plant and serial are known; any other value falls back to the serial line with a
    // notice.
    const QString kind = settings::source::kind();
    if (kind == settings::source::kMqtt || kind == settings::source::kPlant) {
        // Following one controller, or the whole plant, through the broker; the serial port
        // is left alone.
        BrokerSetup broker = brokerSetupFromSettings();
        QString problem = broker.problem;
        // No problem reported yet the broker not enabled means the host setting is empty, which is
        // what the message tells.
        if (problem.isEmpty() && !broker.enabled)
            problem = QCoreApplication::translate("orvelo::miravel",
                                                  "El ajuste %1 = %2 de %3 pide el broker, pero "
                                                  "%4 está vacío.")
                          .arg(settings::source::kKind, kind, settings::fileName(),
                               settings::mqtt::kHost);
        // Plant mode returns here, so the log and window below are never made for it.
        if (kind == settings::source::kPlant)
            return showPlant(broker, problem);
        if (problem.isEmpty()) {
            window = std::make_unique<frmTemperatura>(
                new TelemetryFollower(broker.options, broker.prefix), QString());
        } else {
            // Without a follower the window shows the status text and receives nothing; the notice
            // is parented to it.
            window = std::make_unique<frmTemperatura>(nullptr, unusableBrokerStatus({}));
            showNotice(window.get(), QMessageBox::Warning, QStringLiteral("brokerSettingsBox"),
                       problem + QCoreApplication::translate("orvelo::miravel",
                                                             "\n\nNo se sigue al controlador hasta "
                                                             "que se corrija el ajuste y se "
                                                             "reinicie el programa."));
        }
    } else {
        if (kind != settings::source::kSerial)
            showNotice(nullptr, QMessageBox::Warning, QStringLiteral("sourceSettingsBox"),
                       QCoreApplication::translate("orvelo::miravel",
                                                   "El ajuste %1 = «%2» de %3 no es serial, "
                                                   "mqtt ni plant: se usa la línea serie.")
                           .arg(settings::source::kKind, kind, settings::fileName()));
        window = std::make_unique<frmTemperatura>(settings::serial::device());
    }
    log = makeLog();
    window->setLog(log.get());
    window->show();
    return QApplication::exec();
}
