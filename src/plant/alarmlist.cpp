#include "plant/alarmlist.h"

#include <QCoreApplication>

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
    for (qsizetype i = 0; i < m_alarms.size(); ++i)
        if (m_alarms[i].kind == kind && m_alarms[i].controller == controller)
            return i;
    return -1;
}

bool AlarmList::set(const QString &controller, AlarmKind kind, bool active,
                    const QDateTime &nowUtc) {
    const qsizetype i = find(controller, kind);
    if (!active) {
        if (i < 0 || !m_alarms[i].active)
            return false;
        if (m_alarms[i].acknowledged)
            m_alarms.removeAt(i);
        else
            m_alarms[i].active = false;
        return false;
    }
    if (i >= 0) {
        m_alarms[i].forgotten = false;
        if (m_alarms[i].active)
            return false;
        // Back before anyone saw that it had ended: the same line, active again.
        m_alarms[i].active = true;
        return true;
    }
    m_alarms.append(Alarm{m_nextId++, nowUtc, controller, kind, true, false});
    return true;
}

bool AlarmList::acknowledge(quint64 id) {
    for (qsizetype i = 0; i < m_alarms.size(); ++i) {
        if (m_alarms[i].id != id)
            continue;
        if (m_alarms[i].active && !m_alarms[i].forgotten)
            m_alarms[i].acknowledged = true;
        else
            m_alarms.removeAt(i);
        return true;
    }
    return false;
}

void AlarmList::forget(const QString &controller) {
    m_alarms.removeIf([&](const Alarm &a) { return a.controller == controller && a.acknowledged; });
    for (Alarm &a : m_alarms)
        if (a.controller == controller)
            a.forgotten = true;
}

int AlarmList::unacknowledged() const {
    int n = 0;
    for (const Alarm &a : m_alarms)
        n += a.acknowledged ? 0 : 1;
    return n;
}

} // namespace orvelo
