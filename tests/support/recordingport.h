#pragma once

#include "portdriver.h"

#include <QList>
#include <QPair>
#include <memory>

using PortWrites = QList<QPair<int, int>>;

// Keeps the ordered writes; tests read them and can make every write fail.
class RecordingPort final : public orvelo::PortBackend {
public:
    QString write(quint16 address, quint8 value) override {
        if (!failWith.isEmpty())
            return failWith;
        writes.append({address, value});
        return {};
    }
    QString device() const override { return QStringLiteral("registro"); }
    bool simulated() const override { return true; }

    PortWrites writes;
    QString failWith; // non-empty: every write fails with this reason
};

// Installs a fresh recording backend as the process's port and returns it.
inline RecordingPort *installRecordingPort() {
    auto port = std::make_unique<RecordingPort>();
    RecordingPort *raw = port.get();
    orvelo::PortDriver::instance().setBackend(std::move(port));
    return raw;
}
