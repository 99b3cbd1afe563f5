#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace orvelo {

enum class AlarmKind { Offline, SensorFault };
QString alarmKindText(AlarmKind kind);

struct Alarm {
    quint64 id = 0;
    QDateTime raisedUtc;
    QString controller;
    AlarmKind kind = AlarmKind::Offline;
    bool active = true;
    bool acknowledged = false;
    bool forgotten = false; // its controller left the table: acknowledging ends it
};
// "activa", "activa, reconocida", "normal, sin reconocer".
QString alarmStateText(const Alarm &alarm);

// The plant's alarms. An alarm is listed from the moment its condition begins until the
// condition has ended and someone has acknowledged it, in either order, so none vanishes
// unseen. A condition that comes back while its earlier alarm is still listed unacknowledged
// makes that alarm active again rather than adding another: a flapping controller keeps one
// line.
class AlarmList {
public:
    // Whether `controller`'s condition `kind` holds now. True when this raised an alarm
    // (a new one, or one made active again): the moment for the sound.
    bool set(const QString &controller, AlarmKind kind, bool active, const QDateTime &nowUtc);
    // Acknowledges the alarm; one whose condition has ended leaves the list. False for an
    // id not listed.
    bool acknowledge(quint64 id);
    // The controller is no longer followed: its acknowledged alarms leave the list, the others
    // leave when acknowledged, since nothing will end them.
    void forget(const QString &controller);

    // Oldest first.
    const QList<Alarm> &alarms() const { return m_alarms; }
    int unacknowledged() const;
    // Grows with each change to what the list shows (a line added, gone, or its state), so that
    // a view redraws the list only when it differs from the one drawn.
    quint64 revision() const { return m_revision; }

private:
    struct Key {
        QString controller;
        AlarmKind kind;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) {
            return qHashMulti(seed, key.controller, int(key.kind));
        }
    };
    qsizetype find(const QString &controller, AlarmKind kind) const;
    void removeAt(qsizetype i);

    QList<Alarm> m_alarms;         // ids ascending
    QHash<Key, qsizetype> m_index; // each alarm's place in m_alarms
    quint64 m_nextId = 1;
    quint64 m_revision = 0;
};

} // namespace orvelo
