/*
 * Keeps one Station for the process in a function-local slot, built on the first controllerStation
 * call and destroyed by dropControllerStation. A new station's failed signal goes to notify.
 * showStationOn first starts the station's outputs. It then adds status lines to a control window
 * for the data log, for unreadable settings, and for the broker when the station reports a broker
 * status. The log and broker lines follow their sources' statusChanged signals.
 */
#include "shell/stationface.h"

#include "common/notice.h"
#include "common/settings.h"
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "mqtt/telemetrypublisher.h"
#include "shell/frmprimero.h"
#include "shell/mdiprincipal.h"
#include "shell/windows.h"
#include "station/station.h"

#include <QCoreApplication>

#include <memory>

namespace orvelo {

namespace {

// Both controllerStation and dropControllerStation reach the same static through this reference.
std::unique_ptr<Station> &stationSlot() {
    static std::unique_ptr<Station> station;
    return station;
}

void notify(const QString &box, const QString &message) {
    Windows &windows = Windows::instance();
    // Prefers the control window as parent and falls back to the main window. The parent is null
    // when neither exists.
    QWidget *parent = windows.existingControl();
    if (!parent)
        parent = windows.existingMain();
    // Only the broker-settings box gets the extra sentence about correcting the setting and
    // restarting.
    const QString text =
        box == QLatin1String("brokerSettingsBox")
            ? message + QCoreApplication::translate(
                            "orvelo::StationFace",
                            "\n\nNo se publica en el broker hasta que se corrija el "
                            "ajuste y se reinicie el programa.")
            : message;
    showNotice(parent, QMessageBox::Warning, box, text);
}

} // namespace

Station &controllerStation() {
    std::unique_ptr<Station> &station = stationSlot();
    if (!station) {
        station = std::make_unique<Station>();
        // The connection is made only when a station is built. With the station as context, it
        // ends when dropControllerStation deletes it.
        QObject::connect(station.get(), &Station::failed, station.get(), &notify);
    }
    return *station;
}

void dropControllerStation() {
    stationSlot().reset();
}

void showStationOn(frmPrimero *window, Station &station) {
    station.startOutputs(); // whatever path opened the window, its cycles are logged and published
    StatusLine *logLine = window->addStatusLine(QStringLiteral("lblLog"));
    logLine->setAccessibleDescription(
        QCoreApplication::translate("orvelo::StationFace", "Estado del registro de datos"));
    logLine->setStatus(station.logStatus());
    // Without a log, the line keeps the status read above and gets no updates.
    if (DataLog *log = station.log())
        QObject::connect(log, &DataLog::statusChanged, logLine, &StatusLine::setStatus);
    // The settings line is added only when settings::unreadable() reports a problem.
    if (const QString problem = settings::unreadable(); !problem.isEmpty()) {
        StatusLine *line = window->addStatusLine(QStringLiteral("lblSettings"));
        line->setAccessibleDescription(
            QCoreApplication::translate("orvelo::StationFace", "Estado de los ajustes"));
        line->setStatus(QCoreApplication::translate("orvelo::StationFace",
                                                    "Ajustes: %1; se usan los valores de fábrica")
                            .arg(problem));
    }
    // An empty broker status means no broker line at all.
    if (station.brokerStatus().isEmpty())
        return;
    StatusLine *brokerLine = window->addStatusLine(QStringLiteral("lblBroker"));
    brokerLine->setAccessibleDescription(
        QCoreApplication::translate("orvelo::StationFace", "Estado del broker"));
    brokerLine->setStatus(station.brokerStatus());
    // Without a publisher, the broker line keeps its first text.
    if (TelemetryPublisher *publisher = station.publisher())
        QObject::connect(publisher, &TelemetryPublisher::statusChanged, brokerLine,
                         &StatusLine::setStatus);
}

} // namespace orvelo
