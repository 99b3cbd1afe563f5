/*
 * Keeps the plant's alarm lines in m_alarms in ascending id order, with m_index mapping each
 * (controller, kind) to its position so lookups by condition skip a scan. set raises a new line,
 * revives a listed one or ends a condition; acknowledge finds a line by id with a binary search;
 * forget marks the lines of a controller no longer followed. Lines leave only through removeAt,
 * which rebuilds the positions after the gap, and each visible change bumps m_revision.
 */
#include "plant/alarmlist.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvelo {

QString alarmKindText(AlarmKind kind) {
    return kind == AlarmKind::Offline
               ? QCoreApplication::translate("orvelo::AlarmList", "fuera de línea")
               : QCoreApplication::translate("orvelo::AlarmList", "falla del sensor");
}

QString alarmStateText(const Alarm &alarm) {
    if (alarm.active)
        return alarm.acknowledged
                   ? QCoreApplication::translate("orvelo::AlarmList", "activa, reconocida")
                   : QCoreApplication::translate("orvelo::AlarmList", "activa");
    return QCoreApplication::translate("orvelo::AlarmList", "normal, sin reconocer");
}

qsizetype AlarmList::find(const QString &controller, AlarmKind kind) const {
    // -1 when the condition has no listed line.
    return m_index.value(Key{controller, kind}, -1);
}

void AlarmList::removeAt(qsizetype i) {
    // The index entry goes first, while m_alarms[i] is still the leaving line.
    m_index.remove(Key{m_alarms[i].controller, m_alarms[i].kind});
    m_alarms.removeAt(i);
    // Lines leave rarely (acknowledged, or ended once acknowledged): the places after it move.
    for (qsizetype j = i; j < m_alarms.size(); ++j)
        m_index[Key{m_alarms[j].controller, m_alarms[j].kind}] = j;
    ++m_revision;
}

bool AlarmList::set(const QString &controller, AlarmKind kind, bool active,
                    const QDateTime &nowUtc) {
    const qsizetype i = find(controller, kind);
    if (!active) {
        // An unlisted or already-ended condition changes nothing; ending never raises, so every
        // path here returns false.
        if (i < 0 || !m_alarms[i].active)
            return false;
        // Already seen, so the line can go; otherwise it stays, shown as ended, until
        // acknowledged.
        if (m_alarms[i].acknowledged) {
            removeAt(i);
        } else {
            m_alarms[i].active = false;
            ++m_revision;
        }
        return false;
    }
    if (i >= 0) {
        // Heard again, the controller is followed again, so forget's mark no longer applies.
        m_alarms[i].forgotten = false;
        if (m_alarms[i].active)
            return false;
        // Back before anyone saw that it had ended: the same line, active again.
        m_alarms[i].active = true;
        ++m_revision;
        return true;
    }
    // The current size is the position the appended line takes; ids only grow and lines are only
    // appended, which keeps m_alarms sorted for acknowledge.
    m_index.insert(Key{controller, kind}, m_alarms.size());
    m_alarms.append(Alarm{m_nextId++, nowUtc, controller, kind, true, false});
    ++m_revision;
    return true;
}

bool AlarmList::acknowledge(quint64 id) {
    // Ids are given in order and lines never move past each other.
    const auto it = std::lower_bound(m_alarms.cbegin(), m_alarms.cend(), id,
                                     [](const Alarm &a, quint64 value) { return a.id < value; });
    if (it == m_alarms.cend() || it->id != id)
        return false;
    const qsizetype i = it - m_alarms.cbegin();
    Alarm &alarm = m_alarms[i];
    // An ended or forgotten line has nothing left to wait for; acknowledging an
    // already-acknowledged active line changes nothing but still returns true.
    if (!alarm.active || alarm.forgotten) {
        removeAt(i);
    } else if (!alarm.acknowledged) {
        alarm.acknowledged = true;
        ++m_revision;
    }
    return true;
}

void AlarmList::forget(const QString &controller) {
    for (const AlarmKind kind : {AlarmKind::Offline, AlarmKind::SensorFault}) {
        const qsizetype i = find(controller, kind);
        if (i < 0)
            continue;
        // Forgotten lines stay until acknowledged, as no later set will end them.
        if (m_alarms[i].acknowledged)
            removeAt(i);
        else
            m_alarms[i].forgotten = true;
    }
}

int AlarmList::unacknowledged() const {
    int n = 0;
    // Ended lines still waiting for acknowledgement count too.
    for (const Alarm &a : m_alarms)
        n += a.acknowledged ? 0 : 1;
    return n;
}

} // namespace orvelo
