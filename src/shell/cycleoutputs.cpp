/*
 * Owns the run's data log and telemetry publisher as one process-wide object. start() builds them
 * once from the settings. attach() connects each control window's cycleDone signal to both and
 * adds that window's status lines. stop() drops them so that a later start() builds them again.
 * Failures from either, and unusable broker settings, reach the operator through notify(). Broker
 * set points go to the last attached window's loop through a QPointer, which turns null once that
 * window is destroyed.
 */
#include "shell/cycleoutputs.h"

#include "common/notice.h"
#include "common/settings.h"
#include "common/statusline.h"
#include "datalog/datalog.h"
#include "mqtt/brokersettings.h"
#include "mqtt/telemetrypublisher.h"
#include "shell/frmprimero.h"
#include "shell/mdiprincipal.h"
#include "shell/windows.h"

#include <QDir>

namespace orvelo {

CycleOutputs::CycleOutputs() = default;
CycleOutputs::~CycleOutputs() = default;

CycleOutputs &CycleOutputs::instance() {
    static CycleOutputs outputs;
    return outputs;
}

// The control window comes first as the notice's parent; when neither window exists, the notice
// gets a null parent.
void CycleOutputs::notify(const QString &name, const QString &message) {
    Windows &windows = Windows::instance();
    QWidget *parent = windows.existingControl();
    if (!parent)
        parent = windows.existingMain();
    showNotice(parent, QMessageBox::Warning, name, message);
}

void CycleOutputs::start() {
    if (m_started)
        return;
    // Set before any work, so a second call, including the one in attach(), returns at once even
    // when the broker settings were unusable.
    m_started = true;

    if (settings::datalog::enabled()) {
        const QString folder = settings::datalog::folder();
        // Only the program's own data folder is made: any other may be a disk not mounted.
        if (folder == settings::datalog::defaultFolder())
            QDir().mkpath(folder);
        m_log = std::make_unique<DataLog>(folder, settings::datalog::keepDays());
        connect(m_log.get(), &DataLog::failed, this, [this](const QString &message) {
            notify(QStringLiteral("logFailureBox"), message);
        });
    }

    const BrokerSetup broker = brokerSetupFromSettings();
    // Unusable broker settings make no publisher at all. m_brokerProblem then serves as the broker
    // status, so attach() still shows a line for it.
    if (!broker.problem.isEmpty()) {
        m_brokerProblem = QStringLiteral("Broker MQTT %1: no se usa, un ajuste no es válido")
                              .arg(broker.options.host);
        notify(QStringLiteral("brokerSettingsBox"),
               broker.problem + QStringLiteral("\n\nNo se publica en el broker hasta que se "
                                               "corrija el ajuste y se reinicie el programa."));
    } else if (broker.enabled) {
        m_publisher = std::make_unique<TelemetryPublisher>(broker.options, broker.prefix);
        if (!broker.discoveryPrefix.isEmpty())
            m_publisher->setDiscovery(broker.discoveryPrefix);
        // The band goes to the control window's loop, as its scroll bars would move it; with
        // the window closed no control runs and there is nothing to set.
        if (broker.acceptSetPoints)
            m_publisher->acceptSetPoints(
                [this](double min, double max) {
                    // With no control window attached, a set point is refused with a reason text;
                    // otherwise applyBand's own result is handed back unchanged.
                    return m_window ? m_window->loop->applyBand(min, max)
                                    : QStringLiteral("la ventana de control está cerrada: no "
                                                     "hay control en marcha");
                },
                [this]() -> std::optional<BandInForce> {
                    // nullopt tells the publisher that no band is in force while the window is
                    // closed.
                    if (!m_window)
                        return std::nullopt;
                    return BandInForce{m_window->loop->minSetPoint(),
                                       m_window->loop->maxSetPoint()};
                });
        connect(m_publisher.get(), &TelemetryPublisher::failed, this,
                [this](const QString &message) {
                    notify(QStringLiteral("brokerFailureBox"), message);
                });
        m_publisher->start();
    }
}

QString CycleOutputs::logStatus() const {
    // With logging off, the status names the setting key settings::datalog::kEnabled.
    return m_log ? m_log->statusText()
                 : QStringLiteral("Registro de datos: desactivado (%1)")
                       .arg(settings::datalog::kEnabled);
}

QString CycleOutputs::brokerStatus() const {
    return m_publisher ? m_publisher->statusText() : m_brokerProblem;
}

void CycleOutputs::attach(frmPrimero *window) {
    start(); // whatever path opened the window, its cycles are logged and published
    m_window = window;
    StatusLine *logLine = window->addStatusLine(QStringLiteral("lblLog"));
    logLine->setStatus(logStatus());
    if (m_log) {
        connect(m_log.get(), &DataLog::statusChanged, logLine, &StatusLine::setStatus);
        connect(window, &frmPrimero::cycleDone, m_log.get(), &DataLog::append);
    }
    if (const QString problem = settings::unreadable(); !problem.isEmpty())
        window->addStatusLine(QStringLiteral("lblSettings"))
            ->setStatus(QStringLiteral("Ajustes: %1; se usan los valores de fábrica").arg(problem));
    // No broker configured and no broker problem: the window gets no broker line.
    if (brokerStatus().isEmpty())
        return;
    StatusLine *brokerLine = window->addStatusLine(QStringLiteral("lblBroker"));
    brokerLine->setStatus(brokerStatus());
    // Only a running publisher is wired to the window; with a settings problem the line shows
    // m_brokerProblem and takes no cycles.
    if (m_publisher) {
        connect(m_publisher.get(), &TelemetryPublisher::statusChanged, brokerLine,
                &StatusLine::setStatus);
        connect(window, &frmPrimero::cycleDone, m_publisher.get(),
                &TelemetryPublisher::publishCycle);
    }
}

void CycleOutputs::stop() {
    // Clearing m_started lets the next start() read the settings again and rebuild both outputs.
    m_publisher.reset();
    m_log.reset();
    m_brokerProblem.clear();
    m_started = false;
}

} // namespace orvelo
