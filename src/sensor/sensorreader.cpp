/*
 * Gives each control cycle a sample at once from a source that may answer later. sample() starts a
 * read only when none is in flight. It copies the timers and the last outcome into a ReaderHistory
 * and lets the pure assessReading choose Good, Waiting or Fault. onReadDone, connected to the
 * source's readDone signal, clears the in-flight flag and records the result. Each cycle also
 * feeds the FailureReporter: Good and Waiting call recover, while Fault calls fail with a short
 * and a long text.
 */
#include "sensor/sensorreader.h"

#include <QCoreApplication>

namespace orvelo {

namespace {
// Whole seconds, truncated: 2999 ms is shown as "2".
QString seconds(qint64 ms) {
    return QString::number(ms / 1000);
}
} // namespace

QString celsiusText(double celsius) {
    QString text = QString::number(celsius, 'f', 1);
    // A small negative such as -0.04 rounds to "-0.0" at one decimal, which is shown as 0.0.
    if (text == u"-0.0")
        text = QStringLiteral("0.0");
    return text + QStringLiteral(" °C");
}

SensorSample assessReading(const ReaderHistory &h, qint64 staleMs) {
    SensorSample s;
    // The branch order makes a fault from the latest finished read win over an earlier good value
    // that is still fresh.
    if (!h.lastFault.isEmpty()) {
        s.state = SensorSample::State::Fault;
        s.reason = h.lastFault;
    } else if (h.lastGood && h.lastGoodAgeMs <= staleMs) {
        s.state = SensorSample::State::Good;
        s.celsius = *h.lastGood;
    } else if (h.lastGood) {
        s.state = SensorSample::State::Fault;
        // The age spans the read that brought the value and the one under way since: name
        // the one that took most of it.
        const bool hangs = h.inFlightMs && *h.inFlightMs * 2 > h.lastGoodAgeMs;
        s.reason = hangs ? QCoreApplication::translate("orvelo::SensorReader",
                                                       "la lectura no termina desde hace %1 s")
                               .arg(seconds(*h.inFlightMs))
                         : QCoreApplication::translate("orvelo::SensorReader",
                                                       "la última lectura tiene %1 s")
                               .arg(seconds(h.lastGoodAgeMs));
    } else if (h.sinceStartMs > staleMs) {
        s.state = SensorSample::State::Fault;
        s.reason = QCoreApplication::translate("orvelo::SensorReader", "ninguna lectura en %1 s")
                       .arg(seconds(h.sinceStartMs));
    }
    return s;
}

SensorReader::SensorReader(std::unique_ptr<SensorSource> source, qint64 staleMs, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_staleMs(staleMs) {
    m_started.start();
    // The connection is made before any request, so an immediate source's emit inside sample()
    // already reaches onReadDone.
    connect(m_source.get(), &SensorSource::readDone, this, &SensorReader::onReadDone);
}

void SensorReader::onReadDone(const ReadResult &result) {
    m_inFlight = false;
    if (result.good()) {
        m_lastGood = result.celsius;
        // A slow read brings an old value: its age counts from the request.
        m_lastGoodAt = m_inFlightSince;
        m_lastFault.clear();
    } else {
        // assessReading detects a fault only by a non-empty text, so an empty reason must not
        // stand for a failed read.
        m_lastFault = result.reason.isEmpty() ? tr("lectura fallida") : result.reason;
    }
}

SensorSample SensorReader::sample() {
    // A slow read is not queued behind: cycles during it only report.
    if (!m_inFlight) {
        m_inFlight = true;
        m_inFlightSince.start();
        m_source->request(); // an immediate source has answered when this returns
    }
    ReaderHistory h;
    h.lastGood = m_lastGood;
    // m_lastGoodAt is started only once a good value exists, so the age is read only then.
    h.lastGoodAgeMs = m_lastGood ? m_lastGoodAt.elapsed() : 0;
    h.lastFault = m_lastFault;
    h.sinceStartMs = m_started.elapsed();
    // An immediate source has already cleared m_inFlight inside request(), so no in-flight time is
    // reported for it.
    if (m_inFlight)
        h.inFlightMs = m_inFlightSince.elapsed();
    const SensorSample s = assessReading(h, m_staleMs);

    const QString name = m_source->name();
    switch (s.state) {
    case SensorSample::State::Good:
        m_reporter.recover(tr("Sensor %1: %2").arg(name, celsiusText(s.celsius)));
        break;
    case SensorSample::State::Waiting:
        m_reporter.recover(tr("Sensor %1: esperando la primera lectura").arg(name));
        break;
    case SensorSample::State::Fault:
        m_reporter.fail(tr("Falla del sensor %1: %2. Salida en 0.").arg(name, s.reason),
                        tr("No se puede leer la temperatura del sensor %1: %2.\n\n"
                           "La salida de la tarjeta queda en 0 hasta que vuelva una lectura "
                           "válida.")
                            .arg(name, s.reason));
        break;
    }
    return s;
}

} // namespace orvelo
