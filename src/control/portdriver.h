#pragma once

#include "failurereporter.h"

#include <QObject>
#include <QString>
#include <memory>

namespace orvelo {

// I/O addresses of the 8255 card.
inline constexpr int kPortA = 0x104;
inline constexpr int kPortB = 0x105;
inline constexpr int kPortC = 0x106;
inline constexpr int kPortControl = 0x107;
inline constexpr int kControlWord = 0x90; // A in, B out, C out, mode 0

// Where port writes go. write() returns an empty string on success, else the system's reason.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual QString write(quint16 address, quint8 value) = 0;
    virtual QString device() const = 0;
    virtual bool simulated() const = 0;
};

// One byte at file offset = I/O address: /dev/port drives the real card, a plain file
// simulates it.
class PortSpaceFile final : public PortBackend {
public:
    // create: make the file (and its folder) when missing; only for the simulated card.
    PortSpaceFile(QString path, bool create);
    ~PortSpaceFile() override;
    PortSpaceFile(const PortSpaceFile &) = delete;
    PortSpaceFile &operator=(const PortSpaceFile &) = delete;

    QString write(quint16 address, quint8 value) override;
    QString device() const override { return m_path; }
    bool simulated() const override;

private:
    QString open();

    QString m_path;
    bool m_create;
    int m_fd = -1;
};

// The process-wide port: writes go to the backend the shell gives it; failures are reported
// once per run of failures and the status text always says the card's state.
class PortDriver : public QObject {
    Q_OBJECT
public:
    static PortDriver &instance();

    void write(quint16 address, quint8 value);
    // Null unbinds: writes fail until a backend is given again.
    void setBackend(std::unique_ptr<PortBackend> backend);
    PortBackend *backend() const { return m_backend.get(); }
    QString statusText() const { return m_health.statusText(); }
    bool failing() const { return m_health.failing(); }

signals:
    void statusChanged(const QString &text);
    // Raised on the first failure of a run of failures, with a text for the operator.
    void failed(const QString &message);

private:
    PortDriver();
    QString healthyStatus() const;

    std::unique_ptr<PortBackend> m_backend;
    FailureReporter m_health;
};

// The port-output operation the windows call.
void Out32(int address, int value);

} // namespace orvelo
