#pragma once

#include "common/failurereporter.h"
#include "trend/receiveframer.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <optional>

class QTimer;

namespace orvelo {

// The line settings text "9600,n,8,1": speed, parity, data bits, stop bits.
struct CommSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    friend bool operator==(const CommSettings &, const CommSettings &) = default;
};
std::optional<CommSettings> parseCommSettings(const QString &text);

// The device of a serial port number when none is given: port n is /dev/ttyS<n-1>.
QString deviceForPort(int port);

// Who holds a serial port's lock file, as far as the file says.
struct LockOwner {
    qint64 pid = 0;
    QString program; // empty when the file does not say

    friend bool operator==(const LockOwner &, const LockOwner &) = default;
};
// A UUCP-style lock file: the process number in ASCII on the first line (padded with blanks
// or not); Qt programs add the program's name on the second. Nothing for anything else. The
// name is cut to 32 characters, control characters replaced.
std::optional<LockOwner> parseLockFile(QByteArrayView content);

// The serial port as the windows use it: a set of properties set before opening, Output to
// send, Input to take what arrived and OnComm on the event loop when a message is waiting.
// Received bytes make one message once the line has been quiet for a moment. A port that
// cannot be opened or that vanishes is closed and tried again every few seconds; one in use
// by another program is reported as such, naming the program when its lock file does.
class SerialLink : public QObject {
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    void setCommPort(qint16 port) { m_port = port; }
    // The device behind the port number; empty: deviceForPort.
    void setDevice(const QString &device) { m_givenDevice = device; }
    void setInBufferSize(qint16 bytes);
    void setInputLen(qint16 length);
    void setSettings(const QString &settings) { m_settings = settings; }
    void setRThreshold(qint16 bytes) { m_rThreshold = bytes; }
    void setSThreshold(qint16 bytes) { m_sThreshold = bytes; }
    void setHandshaking(qint32 mode) { m_handshaking = mode; }
    void setDTREnable(bool on) { m_dtr = on; }
    void setNullDiscard(bool on) { m_nullDiscard = on; }
    void setPortOpen(bool open);
    // Closes the open port of every link in the process (its lock file removed, exclusive
    // mode cleared), for an exit that ends the process without running destructors.
    static void closeAllPorts();

    bool portOpen() const { return m_serial->isOpen(); }
    // Wanted open (set-up done), whether or not the device is there right now.
    bool wantedOpen() const { return m_wanted; }

    // Queues the bytes as they are; false when the port is not open (the bytes are dropped).
    bool Output(const QByteArray &text);
    // All bytes received and not yet taken.
    QByteArray Input();

    QString device() const { return m_device; }
    QString statusText() const { return m_health.statusText(); }
    qsizetype pendingBytes() const { return m_framer.pending(); }

    void setRetryInterval(int ms);
    void setQuietTime(int ms);

signals:
    void OnComm();
    void statusChanged(const QString &text);
    // The first failure of a run of failures, as a text for the operator.
    void failed(const QString &message);

private:
    bool tryOpen();
    bool reportOpen();
    void onReadyRead();
    void onQuietTimeout();
    void onError(QSerialPort::SerialPortError error);
    void dropPort();
    QString portLabel() const;

    QSerialPort *m_serial;
    QTimer *m_retry;
    QTimer *m_quiet;
    QElapsedTimer m_clock;
    ReceiveFramer m_framer;

    qint16 m_port = 1;
    qint16 m_inputLen = 0;
    QString m_settings = QStringLiteral("9600,n,8,1");
    qint16 m_rThreshold = 0;
    qint16 m_sThreshold = 0;
    qint32 m_handshaking = 0;
    bool m_dtr = false;
    bool m_nullDiscard = false;

    QString m_givenDevice;
    QString m_device;
    FailureReporter m_health;
    bool m_wanted = false;
    bool m_dropQueued = false;
};

// The telemetry line's set-up, the same on both ends: port 1 on the given device, 9600 8N1, no
// flow control, DTR off, NUL bytes kept, a receive notification per message; the port is
// opened last.
void setUpTelemetryPort(SerialLink &link, const QString &device);

} // namespace orvelo
