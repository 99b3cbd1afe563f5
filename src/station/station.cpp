/*
 * Builds the controller's outputs from the settings and ties them to whatever control loop is
 * current: each loop's cycleDone feeds the data log and the broker publisher. Outputs and loop may
 * start in either order, so both startOutputs and startLoop connect whatever already exists.
 * requestBand is how clients change the band: it is checked, written to the kept file when there
 * is one, and then applied to the loop.
 */
#include "station/station.h"

#include "common/settings.h"
#include "datalog/datalog.h"
#include "datalog/logsettings.h"
#include "mqtt/brokersettings.h"
#include "mqtt/telemetrypublisher.h"
#include "station/statefile.h"

namespace orvelo {

Station::Station(QObject *parent) : QObject(parent) {}

Station::~Station() {
    stopLoop();
}

void Station::startOutputs() {
    // Guards against a second call building a second log and publisher.
    if (m_outputsStarted)
        return;
    m_outputsStarted = true;

    m_log = dataLogFromSettings();
    if (m_log) {
        connect(m_log.get(), &DataLog::failed, this, [this](const QString &message) {
            emit failed(QStringLiteral("logFailureBox"), message);
        });
        if (m_loop)
            connect(m_loop, &ControlLoop::cycleDone, m_log.get(), &DataLog::append);
    }

    const BrokerSetup broker = brokerSetupFromSettings();
    if (!broker.problem.isEmpty()) {
        m_brokerProblem = unusableBrokerStatus(broker.options.host);
        emit failed(QStringLiteral("brokerSettingsBox"), broker.problem);
        // A bad broker setting leaves no publisher, so brokerStatus shows m_brokerProblem from
        // here on.
        return;
    }
    if (!broker.enabled)
        return;
    m_publisher = std::make_unique<TelemetryPublisher>(broker.options, broker.prefix);
    if (!broker.discoveryPrefix.isEmpty())
        m_publisher->setDiscovery(broker.discoveryPrefix);
    if (broker.acceptSetPoints)
        m_publisher->acceptSetPoints([this](Band band) { return requestBand(band); },
                                     [this]() -> std::optional<Band> {
                                         if (!m_loop)
                                             return std::nullopt;
                                         return m_loop->band();
                                     });
    connect(m_publisher.get(), &TelemetryPublisher::failed, this, [this](const QString &message) {
        emit failed(QStringLiteral("brokerFailureBox"), message);
    });
    if (m_loop)
        connect(m_loop, &ControlLoop::cycleDone, m_publisher.get(),
                &TelemetryPublisher::publishCycle);
    m_publisher->start();
}

QString Station::logStatus() const {
    return m_log ? m_log->statusText() : disabledLogStatus();
}

QString Station::brokerStatus() const {
    return m_publisher ? m_publisher->statusText() : m_brokerProblem;
}

std::optional<Band> Station::keepBandIn(const QString &path, QString *problem) {
    m_bandFile = path;
    return readSetPoints(path, problem);
}

ControlLoop *Station::startLoop(const ControlWiring &wiring, Band start) {
    stopLoop();
    // The loop is a child of this station, so it also goes when the station is destroyed.
    m_loop = new ControlLoop(wiring, start, this);
    if (m_log)
        connect(m_loop, &ControlLoop::cycleDone, m_log.get(), &DataLog::append);
    if (m_publisher)
        connect(m_loop, &ControlLoop::cycleDone, m_publisher.get(),
                &TelemetryPublisher::publishCycle);
    return m_loop;
}

void Station::stopLoop() {
    // Deleting through the QPointer leaves m_loop null, so later checks see no loop and a second
    // call deletes nothing.
    delete m_loop;
}

QString Station::requestBand(Band band, QString *shown) {
    // Returns the text meant for peers and, when shown is given, stores the text meant for a
    // person there.
    const auto answer = [shown](const QString &sent, const QString &said) {
        if (shown)
            *shown = said;
        return sent;
    };
    if (!m_loop) {
        const char *text =
            QT_TR_NOOP("la ventana de control está cerrada: no hay control en marcha");
        // Peers get the untranslated source text; the person gets tr() of the same text.
        return answer(QString::fromUtf8(text), tr(text));
    }
    if (QString refusal = Band::refusal(band.min, band.max); !refusal.isEmpty())
        return answer(refusal, Band::shownRefusal(band.min, band.max));
    // Kept first: a band in force that a restart would lose is not taken.
    if (!m_bandFile.isEmpty()) {
        if (const QString reason = writeSetPoints(m_bandFile, band); !reason.isEmpty()) {
            const char *text = QT_TR_NOOP("no se puede guardar la banda en %1: %2");
            return answer(QString::fromUtf8(text).arg(m_bandFile, reason),
                          tr(text).arg(m_bandFile, reason));
        }
    }
    // The stored band is applied to the loop. When applyBand refuses, the person gets Band's
    // translated refusal; an empty answer stays empty for both.
    const QString refusal = m_loop->applyBand(band);
    return answer(refusal, refusal.isEmpty() ? refusal : Band::shownRefusal(band.min, band.max));
}

LoopStatus Station::status() const {
    // Without a loop, a default LoopStatus still carries the log and broker lines.
    LoopStatus s = m_loop ? m_loop->status() : LoopStatus{};
    s.log = logStatus();
    s.broker = brokerStatus();
    return s;
}

} // namespace orvelo
