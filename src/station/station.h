#pragma once

#include "records/band.h"
#include "records/loopstatus.h"
#include "station/controlloop.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace orvelo {

class DataLog;
class TelemetryPublisher;

// The controller without a face: its control loop, the band (and, for the service, the file
// that keeps it), the daily data log and the broker publisher, all built here from the
// settings. talvord is a station and its socket; talvor standalone is a station and its
// windows, whose control window makes the loop at each load and drives its cycle. A face shows
// and asks; nothing here reads back from it.
class Station : public QObject {
    Q_OBJECT
public:
    explicit Station(QObject *parent = nullptr);
    ~Station() override;

    // The data log and the broker as the settings ask for them; later calls do nothing. An
    // unusable broker setting is a failure ("brokerSettingsBox") and no broker.
    void startOutputs();
    DataLog *log() const { return m_log.get(); }
    TelemetryPublisher *publisher() const { return m_publisher.get(); }
    QString logStatus() const;
    QString brokerStatus() const; // empty: no broker set up

    // The band is kept in the file at path: it is read now (empty, with the reason, when it
    // cannot be), and every band asked for is written there before it is taken.
    std::optional<Band> keepBandIn(const QString &path, QString *problem);

    // A new control loop (an earlier one goes), whose cycles go to the log and the broker.
    ControlLoop *startLoop(const ControlWiring &wiring, Band start = {});
    void stopLoop();
    ControlLoop *loop() const { return m_loop; }

    // A band a client asks for (the socket, the broker): stored first when the band is kept,
    // then taken; otherwise nothing changes and the answer says why, in the words the peers
    // are answered in whatever the language. shown: the same for a person (the journal), in
    // the language installed.
    QString requestBand(Band band, QString *shown = nullptr);

    // The loop's state with the log's and the broker's status lines.
    LoopStatus status() const;

signals:
    // An output's failure, once per run of failures, with the name of its notice box
    // ("logFailureBox", "brokerFailureBox", "brokerSettingsBox").
    void failed(const QString &box, const QString &message);

private:
    QPointer<ControlLoop> m_loop;
    bool m_outputsStarted = false;
    std::unique_ptr<DataLog> m_log;
    std::unique_ptr<TelemetryPublisher> m_publisher;
    QString m_brokerProblem; // the broker's settings are unusable: its status line
    QString m_bandFile;      // empty: the band is not kept
};

} // namespace orvelo
