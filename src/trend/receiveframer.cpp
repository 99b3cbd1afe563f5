/*
 * Keeps one pending message: append stamps its first and last arrival times, deadline derives its
 * completion from them, take hands it over and empties it.
 */
#include "trend/receiveframer.h"

namespace orvelo {

ReceiveFramer::ReceiveFramer(qint64 quietMs, qsizetype capacity)
    : m_quietMs(quietMs), m_capacity(capacity) {
    m_bytes.reserve(m_capacity);
}

void ReceiveFramer::append(QByteArrayView bytes, qint64 nowMs) {
    if (bytes.isEmpty())
        return;
    if (m_bytes.isEmpty())
        m_firstByteAt = nowMs;
    m_lastByteAt = nowMs;
    if (bytes.size() >= m_capacity) {
        m_bytes = bytes.last(m_capacity).toByteArray();
        return;
    }
    // Example: capacity 1024, 1000 pending and 100 arriving gives overflow 76, so the oldest 76
    // bytes go.
    const qsizetype overflow = m_bytes.size() + bytes.size() - m_capacity;
    if (overflow > 0)
        m_bytes.remove(0, overflow);
    m_bytes.append(bytes);
}

bool ReceiveFramer::complete(qint64 nowMs) const {
    return !m_bytes.isEmpty() && nowMs >= deadline();
}

qint64 ReceiveFramer::deadline() const {
    if (m_bytes.isEmpty())
        return -1;
    // With quiet time 100 and bytes every 50 ms from time 0, the message completes at 500.
    return qMin(m_lastByteAt + m_quietMs, m_firstByteAt + kLongestWaitInQuietTimes * m_quietMs);
}

QByteArray ReceiveFramer::take() {
    QByteArray out = m_bytes;
    m_bytes.clear();
    return out;
}

} // namespace orvelo
