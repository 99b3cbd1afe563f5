#pragma once

#include "history/chartview.h"
#include "history/historystore.h"

#include <QWidget>

#include <functional>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTimer;

namespace orvelo::history {

// orvelo-historia's window: a folder of daily logs, a range (the last hour, day, week or month,
// which follow the clock, or a chosen start and end), the chart, the cursor's readout, and
// export of what is shown as PNG or CSV. While the range reaches the present, the live day's
// file is read again every two seconds.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // seconds since the epoch, UTC

    // `folder` in the file system's bytes (see HistoryStore).
    HistoryWindow(const QByteArray &folder, const TimeRange &range, bool follow, Clock clock = {},
                  QWidget *parent = nullptr);

    TimeRange range() const { return m_chart->range(); }
    ChartView *chart() const { return m_chart; }
    QString statusText() const;
    bool following() const { return m_follow; }

    // What the buttons do, without the file dialogs. Both choose the range that Home on the
    // chart brings back.
    void showLast(qint64 seconds);
    void showRange(const TimeRange &range);
    void setFolder(const QByteArray &folder);
    QString exportPngTo(const QString &path);
    QString exportCsvTo(const QString &path);
    // Reads what changed on disk: the live day's file, days not read yet.
    void refresh();

private:
    void apply(const TimeRange &range);
    // The last `seconds` up to now, following the clock; the range chosen stays.
    void followPresent(qint64 seconds);
    void updateStatus();
    void chooseFolder();
    QString askExportPath(const QString &title, const QString &suffix, const QString &filter);
    void exportPng();
    void exportCsv();

    Clock m_clock;
    HistoryStore m_store;
    bool m_follow = false;
    TimeRange m_chosen; // with m_chosenFollows, only its length counts
    bool m_chosenFollows = false;
    QString m_note;
    ChartView *m_chart;
    QLabel *m_folder;
    QDateTimeEdit *m_from;
    QDateTimeEdit *m_to;
    QLabel *m_readout;
    QLabel *m_status;
    QTimer *m_timer;
};

} // namespace orvelo::history
