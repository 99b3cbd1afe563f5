#pragma once

#include "mqtt/brokerconnection.h"

namespace orvelo {

// The broker settings (mqtt/*) as both programs' start-up reads them: the session's options
// and the topic prefix, or what makes them unusable. A separate target from the mqtt library,
// which itself reads no settings.
struct BrokerSetup {
    bool enabled = false; // mqtt/host is set
    BrokerOptions options;
    QString prefix;
    // Home Assistant discovery (the controller): the discovery prefix, empty when off.
    QString discoveryPrefix;
    // The controller takes set points from the broker.
    bool acceptSetPoints = false;
    // Non-empty: a setting cannot be used (it names the setting, its value and the file);
    // the broker is then left alone until the settings are corrected and the program restarts.
    QString problem;
};
BrokerSetup brokerSetupFromSettings();

// The broker's status line while its settings cannot be used (host: the mqtt/host given, or
// empty to leave it out).
QString unusableBrokerStatus(const QString &host);

} // namespace orvelo
