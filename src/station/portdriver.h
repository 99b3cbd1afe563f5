#pragma once

#include "common/failurereporter.h"
#include "common/latertext.h"
#include "station/cardlayout.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace orvelo {

// The card at one base address. write() and read() return an empty string on success, else
// the reason; an address outside the card's four registers is refused before it reaches the
// device, so no setting or bug can write elsewhere in the port space.
class PortBackend {
    Q_DECLARE_TR_FUNCTIONS(orvelo::PortBackend)

public:
    explicit PortBackend(quint16 base) : m_base(base) {}
    virtual ~PortBackend() = default;

    QString write(int address, quint8 value);
    QString read(int address, quint8 &value);
    quint16 base() const { return m_base; }
    int address(CardRegister reg) const { return registerAddress(m_base, reg); }
    virtual QString device() const = 0;
    virtual bool simulated() const = 0;
    // Said after the device while the card works (how it is reached, where it was set): the
    // parts added, "; " between them, each put into words when read (a card is opened before
    // the translator is installed).
    QString note() const;
    void addNote(LaterText part) { m_note.append(std::move(part)); }

protected:
    // Only for addresses on the card.
    virtual QString writeByte(int address, quint8 value) = 0;
    virtual QString readByte(int address, quint8 &value) = 0;

private:
    QString refusal(int address) const;

    quint16 m_base;
    QList<LaterText> m_note;
};

// One byte at file offset = I/O address: /dev/port drives the real card, a plain file
// simulates it.
class PortSpaceFile final : public PortBackend {
    Q_DECLARE_TR_FUNCTIONS(orvelo::PortSpaceFile)

public:
    // create: make the file (and its folder) when missing; only for the simulated card.
    PortSpaceFile(QString path, bool create, quint16 base = kDefaultCardBase);
    ~PortSpaceFile() override;
    PortSpaceFile(const PortSpaceFile &) = delete;
    PortSpaceFile &operator=(const PortSpaceFile &) = delete;

    // Opens the file now, while the process may still hold the capability that /dev/port
    // asks for at open. Without it the first access opens it. A device file that fails
    // here is not tried again: once the capability is gone no later open can succeed, and
    // this reason is the one worth showing. Empty on success.
    QString openAtStart();

    QString device() const override { return m_path; }
    bool simulated() const override;

protected:
    QString writeByte(int address, quint8 value) override;
    QString readByte(int address, quint8 &value) override;

private:
    QString open();

    QString m_path;
    bool m_create;
    int m_fd = -1;
    QString m_startFailure; // set: why a device file could not be opened at start
};

// The real card through the processor's port instructions: ioperm grants this process the
// card's four ports alone, and the grant outlives the capabilities, so after they are given up
// no other port can be reached. ioperm needs CAP_SYS_RAWIO, so it is asked for once, at start.
// Processors without port instructions, and kernels built without it, have no ioperm
// (available() is false).
class IoPortCard final : public PortBackend {
    Q_DECLARE_TR_FUNCTIONS(orvelo::IoPortCard)

public:
    explicit IoPortCard(quint16 base);
    ~IoPortCard() override;
    IoPortCard(const IoPortCard &) = delete;
    IoPortCard &operator=(const IoPortCard &) = delete;

    static bool available();
    // Asks for the four ports; empty on success, else the reason, which every access repeats.
    QString openAtStart();

    QString device() const override;
    bool simulated() const override { return false; }

protected:
    QString writeByte(int address, quint8 value) override;
    QString readByte(int address, quint8 &value) override;

private:
    // Why the ports cannot be used, put into words when said.
    QString failure() const;

    bool m_granted = false;
    bool m_asked = false;   // openAtStart() was called
    QString m_systemReason; // why ioperm refused them
};

// The device name in io/device that means the real card.
inline constexpr QLatin1StringView kRealCardDevice{"/dev/port"};

// The card at `device` and `base`, opened now: call it while the process may still hold
// CAP_SYS_RAWIO (before any thread). The real card goes through ioperm where the system has
// it, else through /dev/port, and its note says which; `simulatedDevice` is a plain file made when
// missing. A failure stays with the card: its first access reports it.
std::unique_ptr<PortBackend> openCard(const QString &device, quint16 base, bool simulatedDevice);

// A card that cannot be used at all (say, its base address is invalid): every access fails
// with the reason.
class UnusablePort final : public PortBackend {
public:
    UnusablePort(QString device, LaterText reason)
        : PortBackend(kDefaultCardBase), m_device(std::move(device)), m_reason(std::move(reason)) {}
    QString device() const override { return m_device; }
    bool simulated() const override { return false; }

protected:
    QString writeByte(int, quint8) override { return m_reason; }
    QString readByte(int, quint8 &) override { return m_reason; }

private:
    QString m_device;
    LaterText m_reason;
};

// The process-wide port: accesses go to the backend the shell gives it; failures are
// reported once per run of failures and the status text always says the card's state.
class PortDriver : public QObject {
    Q_OBJECT
public:
    static PortDriver &instance();

    void write(int address, quint8 value);
    // One register, read now (a single pread on the open device: fine on the GUI thread).
    // Empty when it failed; failures are reported as the writes' are, in a run of their own.
    std::optional<quint8> read(int address);
    // Null unbinds: accesses fail until a backend is given again.
    void setBackend(std::unique_ptr<PortBackend> backend);
    PortBackend *backend() const { return m_backend.get(); }
    QString statusText() const { return m_status; }
    bool failing() const { return m_writes.failing(); }

signals:
    void statusChanged(const QString &text);
    // Raised on the first failure of a run of failures, with a text for the operator.
    void failed(const QString &message);

private:
    PortDriver();
    QString healthyStatus() const;
    // True (and reported) when there is no backend to take the access.
    bool unbound(FailureReporter &run, int address, bool writing);
    // status and message: texts to translate, with the device and the reason for %1 and %2.
    void account(FailureReporter &run, const QString &reason, const char *status,
                 const char *message);
    void showStatus();

    std::unique_ptr<PortBackend> m_backend;
    // Writes and reads fail in runs of their own: a card whose reads fail while its writes
    // work would otherwise start a new run, and a notice, every cycle.
    FailureReporter m_writes;
    FailureReporter m_reads;
    QString m_status;
};

// The I/O address of a register of the process's card (at its base; the default base while
// no card is given).
int cardAddress(CardRegister reg);

// The port-output operation the windows call.
void Out32(int address, int value);

} // namespace orvelo
