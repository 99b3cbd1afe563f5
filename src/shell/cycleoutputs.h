#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace orvelo {

class DataLog;
class TelemetryPublisher;
class frmPrimero;

// Where each control cycle goes besides the card: the daily data log and the broker. Both
// are made from the settings at the login and live to the end of the run, across closings
// and reopenings of the control window; each control window feeds them its cycles and shows
// their states in status lines of its own. Their failures come up as notices, once per run
// of failures. Set points from the broker, when taken, go to the open control window.
class CycleOutputs : public QObject {
    Q_OBJECT
public:
    static CycleOutputs &instance();

    // Reads the settings and starts what they ask for; later calls do nothing.
    void start();
    // A control window's cycles feed the log and the publisher; it shows their states.
    void attach(frmPrimero *window);
    // Both go (tests start each case from nothing).
    void stop();

    DataLog *log() const { return m_log.get(); }
    TelemetryPublisher *publisher() const { return m_publisher.get(); }
    QString logStatus() const;
    QString brokerStatus() const; // empty: no broker set up

private:
    CycleOutputs();
    ~CycleOutputs() override;
    void notify(const QString &name, const QString &message);

    bool m_started = false;
    std::unique_ptr<DataLog> m_log;
    std::unique_ptr<TelemetryPublisher> m_publisher;
    QString m_brokerProblem;       // the broker's settings are unusable: its status text
    QPointer<frmPrimero> m_window; // the control window attached last, while it is open
};

} // namespace orvelo
