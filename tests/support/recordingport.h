#pragma once

#include "portdriver.h"

#include <memory>

// Installs a fresh recording backend as the process's port and returns it.
inline orvelo::RecordingPort *installRecordingPort() {
    auto port = std::make_unique<orvelo::RecordingPort>();
    orvelo::RecordingPort *raw = port.get();
    orvelo::PortDriver::instance().setBackend(std::move(port));
    return raw;
}

using PortWrites = QList<QPair<int, int>>;
