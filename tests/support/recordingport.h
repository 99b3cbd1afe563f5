#pragma once

#include "station/portdriver.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <memory>

using PortWrites = QList<QPair<int, int>>;

// The card's I/O addresses at the default base, as the tests name them.
inline constexpr int kPortA =
    orvelo::registerAddress(orvelo::kDefaultCardBase, orvelo::CardRegister::PortA);
inline constexpr int kPortB =
    orvelo::registerAddress(orvelo::kDefaultCardBase, orvelo::CardRegister::PortB);
inline constexpr int kPortControl =
    orvelo::registerAddress(orvelo::kDefaultCardBase, orvelo::CardRegister::Control);

// Keeps the ordered writes and answers reads from `inputs` (0 where unset); tests read the
// writes and can make every access fail. Like any backend it refuses addresses off its card.
class RecordingPort final : public orvelo::PortBackend {
public:
    explicit RecordingPort(quint16 base = orvelo::kDefaultCardBase) : PortBackend(base) {}
    QString device() const override { return QStringLiteral("recorder"); }
    bool simulated() const override { return true; }

    PortWrites writes;
    QHash<int, quint8> inputs;
    QString failWith; // non-empty: every access fails with this reason

protected:
    QString writeByte(int address, quint8 value) override {
        if (!failWith.isEmpty())
            return failWith;
        writes.append({address, value});
        return {};
    }
    QString readByte(int address, quint8 &value) override {
        if (!failWith.isEmpty())
            return failWith;
        value = inputs.value(address, 0);
        return {};
    }
};

// The bytes written to port B, in order.
inline QList<int> portBWrites(const RecordingPort *port) {
    QList<int> bytes;
    for (const auto &[address, value] : port->writes)
        if (address == kPortB)
            bytes << value;
    return bytes;
}

// Installs a fresh recording backend as the process's port and returns it.
inline RecordingPort *installRecordingPort(quint16 base = orvelo::kDefaultCardBase) {
    auto port = std::make_unique<RecordingPort>(base);
    RecordingPort *raw = port.get();
    orvelo::PortDriver::instance().setBackend(std::move(port));
    return raw;
}
