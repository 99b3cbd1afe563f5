#pragma once

#include "common/failurereporter.h"
#include "sensor/sensorsource.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <optional>

namespace orvelo {

// What the control cycle may use now.
struct SensorSample {
    enum class State { Good, Waiting, Fault };
    State state = State::Waiting;
    double celsius = 0; // Good only
    QString reason;     // Fault only

    bool good() const { return state == State::Good; }
};

// What the reader knows at a cycle, for assessReading.
struct ReaderHistory {
    std::optional<double> lastGood;   // the latest good reading ...
    qint64 lastGoodAgeMs = 0;         // ... and how long ago its read was asked for
    QString lastFault;                // the latest finished read was this fault
    qint64 sinceStartMs = 0;          // since the reader was made
    std::optional<qint64> inFlightMs; // a read has been under way this long
};

// Good while the latest finished read was good and is not older than the limit; Waiting
// before any read has finished, for at most the limit; otherwise Fault with the reason.
SensorSample assessReading(const ReaderHistory &history, qint64 staleMs);

// Reads a source for the control cycle without ever making it wait: sample() starts a read
// when none is under way (never a queue) and answers at once with the latest good reading,
// or why there is none. An immediate source is read within sample() itself.
class SensorReader : public QObject {
    Q_OBJECT
public:
    SensorReader(std::unique_ptr<SensorSource> source, qint64 staleMs, QObject *parent = nullptr);

    SensorSample sample();
    QString sourceName() const { return m_source->name(); }
    // The status line's text, and failed() on the first cycle of a run of failures.
    FailureReporter &reporter() { return m_reporter; }
    QString statusText() const { return m_reporter.statusText(); }

private:
    void onReadDone(const ReadResult &result);

    std::unique_ptr<SensorSource> m_source;
    qint64 m_staleMs;
    QElapsedTimer m_started;
    QElapsedTimer m_lastGoodAt; // when the read that brought m_lastGood was asked for
    QElapsedTimer m_inFlightSince;
    std::optional<double> m_lastGood;
    QString m_lastFault;
    bool m_inFlight = false;
    FailureReporter m_reporter;
};

// The reading as the status line shows it: one decimal, a dot.
QString celsiusText(double celsius);

} // namespace orvelo
