#pragma once

#include "plant/plantrows.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace orvelo {

// What a peer on the broker can make the plant view keep. The defaults are the settings'
// (plant/max_name_bytes, plant/max_controllers, plant/forget_minutes).
struct PlantLimits {
    int maxNameBytes = 256;                     // a longer name (UTF-8 bytes) is not taken
    int maxControllers = 5000;                  // a name past this many is not taken
    qint64 forgetMs = qint64(24) * 3600 * 1000; // nothing heard for longer: the row goes
};

// The plant table: one row per controller heard under the root. Messages change the rows at
// once, but the views hear of it only at the next flush, a few times a second, so the table
// repaints at that pace whatever the message rate; the age column is refreshed once a second.
class PlantModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlantModel(QByteArray root, QObject *parent = nullptr);

    static constexpr int kFlushMs = 250;
    // Names not taken are told apart by a hash of each, up to this many; more count as this.
    static constexpr int kMaxIgnoredKept = 65536;

    void setLimits(const PlantLimits &limits) { m_limits = limits; }
    const PlantLimits &limits() const { return m_limits; }

    // What one message did: the controller's row (shown or still to be shown) when the message
    // was taken, whether anything shown changed, and the temperature message as read, for the
    // log (`repeated`: the same message as the row's last, handed over again).
    struct Applied {
        const ControllerRow *row = nullptr;
        bool changed = false;
        std::optional<TemperatureMessage> temperature;
        bool repeated = false;
    };
    // One broker message on any topic, read once here; others than the controllers', and
    // names past the limits, are not taken.
    Applied apply(const QByteArray &topic, const QByteArray &payload);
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
    // Every controller in the table, including those not yet flushed.
    int controllerCount() const { return int(m_rows.size() + m_incoming.size()); }
    // Names not taken: longer than the limit, or heard while the table was full.
    int longNamesIgnored() const { return int(m_longNames.size()); }
    int namesOverLimit() const { return int(m_overLimit.size()); }
    QByteArray root() const { return m_root; }
    // The clock the age column reads; tests move it.
    qint64 nowMs() const { return m_clock.elapsed() + m_clockOffsetMs; }
    QDateTime nowUtc() const { return QDateTime::currentDateTimeUtc().addMSecs(m_clockOffsetMs); }
    void advanceClockForTest(qint64 ms) { m_clockOffsetMs += ms; }

signals:
    // After each flush that told the views something.
    void flushed();
    // Rows dropped because nothing was heard from them for longer than the limit.
    void forgotten(const QStringList &names);

private:
    bool forgetSilent();
    void reindex();

    QByteArray m_root;
    QList<ControllerRow> m_rows;     // shown
    QList<ControllerRow> m_incoming; // heard since the last flush, not yet shown
    QHash<QString, int> m_index;     // name -> index in m_rows, or m_rows.size() + in m_incoming
    int m_dirtyFirst = -1;
    int m_dirtyLast = -1;
    // Whether the name column changed too (its colour, with the row's liveness): else the
    // views are not told of it, and a table sorted or filtered by name has nothing to redo.
    bool m_dirtyName = false;
    bool m_brokerUp = false;
    QTimer m_flushTimer;
    QElapsedTimer m_clock;
    qint64 m_clockOffsetMs = 0;
    qint64 m_lastAgeSecond = -1;
    qint64 m_lastSweepSecond = -1;
    PlantLimits m_limits;
    QSet<size_t> m_longNames; // hashes of names not taken, up to kMaxIgnoredKept each
    QSet<size_t> m_overLimit;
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
