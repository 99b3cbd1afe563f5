#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvelo {

// Groups received bytes into messages: the bytes that arrive until the line has been quiet
// for the quiet time are one message. A line that never goes quiet (noise, a faster sender)
// still completes a message five quiet times after its first byte, so a receiver is never
// held back for good. A pending message keeps at most `capacity` bytes, the newest ones. Time is
// passed in (milliseconds on any monotonic clock), so the unit runs without an event loop.
class ReceiveFramer {
public:
    static constexpr qint64 kQuietMs = 100;
    static constexpr qsizetype kCapacity = 1024;
    static constexpr qint64 kLongestWaitInQuietTimes = 5;

    explicit ReceiveFramer(qint64 quietMs = kQuietMs, qsizetype capacity = kCapacity);

    void append(QByteArrayView bytes, qint64 nowMs);
    // A message is pending and the line has been quiet long enough, or the message has
    // waited as long as it may.
    bool complete(qint64 nowMs) const;
    // When the pending message completes if nothing else arrives; -1 when none is pending.
    qint64 deadline() const;
    // Everything pending, which is then gone.
    QByteArray take();
    qsizetype pending() const { return m_bytes.size(); }
    qint64 quietMs() const { return m_quietMs; }
    qsizetype capacity() const { return m_capacity; }

private:
    qint64 m_quietMs;
    qsizetype m_capacity;
    QByteArray m_bytes;
    qint64 m_firstByteAt = 0;
    qint64 m_lastByteAt = 0;
};

} // namespace orvelo
