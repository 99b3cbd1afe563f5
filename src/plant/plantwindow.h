#pragma once

#include "plant/alarmlist.h"

#include "mqtt/telemetryjson.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace orvelo {

class BrokerConnection;
class DataLog;
class PlantModel;
class PlantSortProxy;
class StatusLine;
struct BrokerOptions;
struct ControllerRow;
struct PlantLimits;

// miravel's plant view: every controller under a broker root, one row each, and the alarm
// list. Double-clicking a row, or Enter on the current one, asks for that controller's own
// monitor window (`controllerRequested`), which whoever made this window opens.
class PlantWindow : public QWidget {
    Q_OBJECT
public:
    // Follows `root` on the broker; the window owns the session and starts it. Without a
    // connection (unusable broker settings) the status line says `problem` and nothing comes.
    PlantWindow(BrokerConnection *connection, const QByteArray &root, const QString &problem,
                QWidget *parent = nullptr);
    static BrokerConnection *makeConnection(const BrokerOptions &options, const QByteArray &root);

    QLineEdit *txtFiltro;
    QTableView *grdPlanta;
    QTreeWidget *lstAlarmas;
    QPushButton *cmdReconocer;
    StatusLine *lblStatus;

    PlantModel *model() const { return m_model; }
    PlantSortProxy *proxy() const { return m_proxy; }
    const AlarmList &alarms() const { return m_alarms; }
    int beeps() const { return m_beeps; }
    BrokerConnection *connection() const { return m_connection; }

    // What a peer can make the view keep; the settings' defaults until set.
    void setLimits(const PlantLimits &limits);

    // Keeps each controller's temperatures in the daily log too, in a sub-folder of its own
    // (controllerFolderName), with the band and output it last sent on its state topic: only
    // controllers the table holds, and each line as the row shows it. The window does not own
    // the log.
    void setLog(DataLog *log);

signals:
    // The controller's topic prefix.
    void controllerRequested(const QString &prefix);

public slots:
    void cmdReconocer_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void openController(const QModelIndex &index);
    void onMessage(const QByteArray &topic, const QByteArray &payload);
    void logTemperature(const ControllerRow &row, const TemperatureMessage &message);
    void checkAlarms(const ControllerRow &row);
    void onFlushed();
    void showAlarms();
    void showStatus();

    BrokerConnection *m_connection;
    QString m_problem;
    PlantModel *m_model;
    PlantSortProxy *m_proxy;
    AlarmList m_alarms;
    quint64 m_shownRevision = 0; // the alarms' revision the list shows
    int m_beeps = 0;
    DataLog *m_log = nullptr;
    QTimer m_logStatusSoon;
};

} // namespace orvelo
