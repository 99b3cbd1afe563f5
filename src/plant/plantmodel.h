#pragma once

#include "plant/plantrows.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace orvelo {

// The plant table: one row per controller heard under the root. Messages change the rows at
// once, but the views hear of it only at the next flush, a few times a second, so the table
// repaints at that pace whatever the message rate; the age column is refreshed once a second.
class PlantModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlantModel(QByteArray root, QObject *parent = nullptr);

    static constexpr int kFlushMs = 250;

    // One broker message on any topic; others than the controllers' are ignored. Returns the
    // controller's row (shown or still to be shown) when it changed, else null.
    const ControllerRow *apply(const QByteArray &topic, const QByteArray &payload);
    void setBrokerUp(bool up);
    bool brokerUp() const { return m_brokerUp; }

    // Tells the views now what has changed since the last flush.
    void flush();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const ControllerRow &row(int i) const { return m_rows[i]; }
    // The controller's row, shown or still to be shown; null for a name not heard.
    const ControllerRow *find(const QString &name) const;
    // Every controller heard so far, including those not yet flushed.
    int controllerCount() const { return int(m_rows.size() + m_incoming.size()); }
    QByteArray root() const { return m_root; }
    // The clock the age column reads; tests move it.
    qint64 nowMs() const { return m_clock.elapsed() + m_clockOffsetMs; }
    QDateTime nowUtc() const { return QDateTime::currentDateTimeUtc().addMSecs(m_clockOffsetMs); }
    void advanceClockForTest(qint64 ms) { m_clockOffsetMs += ms; }

signals:
    // After each flush that told the views something.
    void flushed();

private:
    ControllerRow *rowFor(const QString &name, int *index);

    QByteArray m_root;
    QList<ControllerRow> m_rows;     // shown
    QList<ControllerRow> m_incoming; // heard since the last flush, not yet shown
    QHash<QString, int> m_index;     // name -> index in m_rows, or m_rows.size() + in m_incoming
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
    bool m_brokerUp = false;
    QTimer m_flushTimer;
    QElapsedTimer m_clock;
    qint64 m_clockOffsetMs = 0;
    qint64 m_lastAgeSecond = -1;
};

// Sorting by any column with the plant's rules, and the name filter.
class PlantSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PlantSortProxy(PlantModel *model, QObject *parent = nullptr);
    void setNameFilter(const QString &text);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    PlantModel *m_model;
    QString m_filter;
};

} // namespace orvelo
