#pragma once

#include "captionlabel.h"
#include "cyclerecord.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QVBoxLayout;

namespace orvelo {

class SensorReader;
class SensorSource;
class SerialLink;
class StatusLine;
class Trend;
class TrendChart;

// What the shell hands the control window: the devices it works with.
struct ControlWiring {
    QString serialDevice; // the telemetry line, serial port 1
    // Makes the temperature source for one load of the window; empty: the simulated draw.
    std::function<std::unique_ptr<SensorSource>()> makeSensor;
    qint64 staleMs = 5000;  // a reading older than this is no reading
    double hysteresis = 0;  // °C an output code holds past its edge
    bool heartbeat = false; // bit 7 of port B toggles at every write
};

// The reading box's text colour while there is no good reading: none of the cycle's three.
inline const QColor kNoReadingColour(204, 102, 0);

// The control window: set points, the once-a-second control cycle and the card output.
class frmPrimero : public QWidget {
    Q_OBJECT
public:
    explicit frmPrimero(const ControlWiring &wiring, QWidget *parent = nullptr);

    QGroupBox *frmControl;
    QLabel *Label11;
    QScrollBar *hscMax;
    QLabel *mcien1, *cero1, *cien1;
    QProgressBar *pgbMax;
    QFrame *Line1;
    QLabel *Label12;
    QScrollBar *hscMin;
    QLabel *mcien2, *cero2, *cien2;
    QProgressBar *pgbMin;
    QFrame *Line2;
    QLabel *Label3;
    CaptionLabel *lblSpan;
    QLabel *lblSuario;
    QLabel *lblUsuario;
    QLabel *Label4;
    CaptionLabel *lblHot;
    QLabel *Label6;
    CaptionLabel *lblCold;
    QFrame *Line3;
    QLabel *lblMi;
    QLabel *lblMa;
    CaptionLabel *lblMax;
    CaptionLabel *lblMin;
    QLabel *Label2;
    TrendChart *DynaPlot1;
    CaptionLabel *lblTemp;
    QLabel *Label1;
    QPushButton *cmdSatus;
    QTimer *Timer1;
    StatusLine *lblStatus; // the card's state, always visible
    StatusLine *lblSerial; // the serial port's state, always visible
    StatusLine *lblSensor; // the source and its last reading, under the chart
    SensorReader *sensor;

    // One more status line under the others, for what the shell wires to the cycle (the data
    // log, the broker).
    StatusLine *addStatusLine(const QString &objectName);
    SerialLink *MSComm1;
    Trend *trend;

    qint16 CurrentTemp = 0;
    qint16 PlotTemp = 0;

    void ReadTemperature();
    void DriveOutput();

signals:
    // The shell opens the information screen; this window cannot see it.
    void infoRequested();
    // Raised at the end of every timed cycle (not the load's first sample).
    void cycleDone(const orvelo::CycleRecord &record);

public slots:
    void Timer1_Timer();
    void DynaPlot1_Tick();

private:
    // One set point's controls, top to bottom.
    struct SetPointBlock {
        QLabel *title;
        QScrollBar *bar;
        QLabel *minus, *zero, *plus; // the scale under the bar
        QProgressBar *progress;
        QFrame *line;
    };

    // The builders of the constructor.
    QGroupBox *buildControlPanel();
    QVBoxLayout *buildTrendArea();
    SetPointBlock buildSetPointBlock(QVBoxLayout *panel, const QString &title, const QColor &colour,
                                     const QString &toolTip);
    QGridLayout *buildCounters();
    QGridLayout *buildSetPointDisplays();
    // The status lines under the window, one per device, in this order.
    void buildStatusLines();
    QList<StatusLine *> statusLines() const;
    // Timers, handlers, the card's and the serial port's reports, the trend.
    void connectDevices();

    int m_output = 0;   // the code DriveOutput wrote last
    quint8 m_portB = 0; // the byte it wrote (the code and the heartbeat bit)
    // The reading of the last sample, in °C; empty when the sample had none (the sensor-fault
    // state): then nothing is shown, charted, sent or counted and port B gets 0.
    std::optional<double> m_reading;
    QColor m_cycleColour; // the colour the last good cycle left on the reading
    ControlWiring m_wiring;

    void Form_Load();
    void hscMax_Change();
    void hscMin_Change();
    void lblMax_Change();
    void lblMin_Change();
    void cmdSatus_Click();
    void showSpan();
    void setTempColour(const QColor &colour);
    void showPortFailure(const QString &message);
    void showSerialFailure(const QString &message);
    void showSensorFailure(const QString &message);
};

} // namespace orvelo
