#pragma once

#include "mqtt/brokerconnection.h"
#include "support/mosquittobroker.h"

// A session's options for the test's own broker on 127.0.0.1: anonymous, everything else as
// the programs' defaults.
inline orvelo::BrokerOptions local(const MosquittoBroker &broker) {
    orvelo::BrokerOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = broker.port();
    return o;
}
