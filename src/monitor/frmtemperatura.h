#pragma once

#include "mqtt/telemetryjson.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QTimer;

namespace orvelo {

class DataLog;
class SerialLink;
class StatusLine;
class Trend;
class TrendChart;
class TelemetryFollower;

// How long ago, for the status line: "hace 5 s", "hace 3 min 20 s", "hace 2 h 5 min".
QString sinceText(qint64 seconds);

// The remote monitor's window: shows the last value received and charts the received
// values once a second. The values come from the serial line or, followed through a broker,
// from one controller's topics.
class frmTemperatura : public QWidget {
    Q_OBJECT
public:
    explicit frmTemperatura(QString serialDevice, QWidget *parent = nullptr);
    // Through the broker: the window takes the follower over and starts it; the serial port
    // stays closed. Without a follower (unusable broker settings) the status line says
    // `problem` and no value comes.
    frmTemperatura(TelemetryFollower *follower, const QString &problem, QWidget *parent = nullptr);

    TrendChart *DynaPlot1;
    QLabel *lblRecibe;
    QLabel *Label1;
    StatusLine *lblStatus; // port state and the age of the last value
    SerialLink *MSComm1;
    Trend *trend;

    qint16 ReceivedTemp = 0;

    TelemetryFollower *follower() const { return m_follower; }

    // Keeps what arrives in the daily log too (the window does not own it): a line per value,
    // at its time of arrival from the serial line, at its own time from the broker. The band
    // and the output are not received here and stay empty.
    void setLog(DataLog *log);

public slots:
    void MSComm1_OnComm();
    void DynaPlot1_Tick();
    void Broker_Temperature(const orvelo::TemperatureMessage &message);

private:
    void build();
    void Form_Load();
    void showStatus();
    // The received text on the label, and for a screen reader.
    void showValue(const QString &text = QString());

    QString m_serialDevice;
    TelemetryFollower *m_follower = nullptr;
    QString m_problem;
    // From the broker: no good reading since the controller was last heard online; nothing
    // is charted. Nor is anything while the controller is offline or the broker away.
    bool m_noReading = false;
    QTimer *m_statusTimer;
    QElapsedTimer m_sinceValue; // serial: since the last value; invalid until the first one
    QDateTime m_valueTimeUtc;   // broker: the last good value's own time
    DataLog *m_log = nullptr;
    // Broker: the last message logged; the same one again (retained, handed over again at a
    // reconnection) is not a new line.
    std::optional<TemperatureMessage> m_logged;
};

} // namespace orvelo
