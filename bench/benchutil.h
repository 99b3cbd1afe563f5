#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sys/resource.h>

// Process CPU time (user + system) in milliseconds.
inline double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A field of /proc/self/status in kB (VmRSS, VmHWM).
inline long statusKb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The q-quantile (0..1) by nearest rank.
inline double quantile(QList<double> values, double q) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<qsizetype>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<qsizetype>(rank - 1, 0, values.size() - 1)];
}

// Now on the monotonic clock, in nanoseconds: the same clock in every process of the run.
inline qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The instants at which a QTimer fires, taken when its timer event arrives, before the
// handlers connected to timeout() run: their own duration is not the timer's error.
class TimerStamps : public QObject {
public:
    explicit TimerStamps(QObject *timer) : QObject(timer) { timer->installEventFilter(this); }
    const QList<qint64> &stamps() const { return m_stamps; } // monotonicNs()

    // |period - expected| in ms for each period from stamp `from` on.
    QList<double> periodErrors(qsizetype from, double expectedMs) const {
        QList<double> errors;
        for (qsizetype i = std::max<qsizetype>(1, from); i < m_stamps.size(); ++i)
            errors.append(
                std::abs(static_cast<double>(m_stamps[i] - m_stamps[i - 1]) / 1e6 - expectedMs));
        return errors;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Timer)
            m_stamps.append(monotonicNs());
        return QObject::eventFilter(watched, event);
    }

private:
    QList<qint64> m_stamps;
};
