#pragma once

#include "records/cyclerecord.h"
#include "shell/captionlabel.h"
#include "shell/setpointbar.h"
#include "station/controlloop.h"

#include <QWidget>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace orvelo {

class SensorReader;
class Station;
class SerialLink;
class StatusLine;
class Trend;
class TrendChart;

// The reading box's text colour while there is no good reading: none of the cycle's three.
inline const QColor kNoReadingColour(204, 102, 0);

// The control window, the face of a control loop of its own: it shows the loop's state in
// its captions, colours and chart, hands the scroll bars' moves to the loop and drives its
// cycle (Timer1) and its trend ticks (the chart's timer).
class frmPrimero : public QWidget {
    Q_OBJECT
public:
    // The station's window: the loop is the station's, made now and gone with the window.
    frmPrimero(Station &station, const ControlWiring &wiring, QWidget *parent = nullptr);
    // A window with a loop of its own: attached to talvord (mirroring it), or alone.
    explicit frmPrimero(const ControlWiring &wiring, QWidget *parent = nullptr);

    ControlLoop *const loop;

    QGroupBox *frmControl;
    QLabel *Label11;
    SetPointBar *hscMax;
    QLabel *mcien1, *cero1, *cien1;
    QProgressBar *pgbMax;
    QFrame *Line1;
    QLabel *Label12;
    SetPointBar *hscMin;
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
    // The PID law's target and share, or a control setting that is not allowed; made when
    // there is one of them to show (never in band mode).
    StatusLine *lblControl = nullptr;
    SensorReader *sensor;

    // One more status line under the others, for what the shell wires to the cycle (the data
    // log, the broker).
    StatusLine *addStatusLine(const QString &objectName);
    SerialLink *MSComm1;
    Trend *trend = nullptr;

    qint16 &CurrentTemp; // the loop's
    qint16 &PlotTemp;

    void ReadTemperature();
    void DriveOutput();

    // What the chart shows, as a screen reader reads it: the last value charted and the band.
    QString chartDescription() const;

    // Attached to talvord: a cycle of the service's, or the service away (no reading until
    // it is back).
    void showService(const orvelo::LoopStatus &status);
    void showServiceAway();
    // Attached: the band the service holds, on the bars (nothing sent back).
    void showServiceBand(orvelo::Band band);

signals:
    // The shell opens the information screen; this window cannot see it.
    void infoRequested();
    // Raised at the end of every timed cycle (not the load's first sample).
    void cycleDone(const orvelo::CycleRecord &record);
    // Attached: the operator moved a set point; the band for the service.
    void bandRequested(orvelo::Band band);

public slots:
    void Timer1_Timer();
    void DynaPlot1_Tick();

private:
    frmPrimero(ControlLoop *loop, bool attached, QWidget *parent);

    // One set point's controls, top to bottom.
    struct SetPointBlock {
        QLabel *title;
        SetPointBar *bar;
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

    QColor m_cycleColour;       // the colour the last good cycle left on the reading
    QString m_chartDescription; // as a screen reader was last told
    bool m_attached;
    bool m_quiet = false; // the bars are being set by the load or the service, not the operator

    void Form_Load();
    void hscMax_Change();
    void hscMin_Change();
    void showSetPoints(); // the bars where the loop's set points are
    void lblMax_Change();
    void lblMin_Change();
    void cmdSatus_Click();
    void showSpan();
    // Tells a screen reader of a new description of the chart.
    void describeChart();
    // The loop's last sample in the reading box: "----" without a reading.
    void showReading();
    void setTempColour(const QColor &colour);
    // The colour the loop's last cycle asks for.
    void showCycleColour();
    void showControl();
    void requestBand();
    void showPortFailure(const QString &message);
    void showSerialFailure(const QString &message);
    void showSensorFailure(const QString &message);
};

} // namespace orvelo
