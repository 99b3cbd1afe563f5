#include "mqtt/brokersettings.h"

#include "common/settings.h"

#include <QCoreApplication>

namespace orvelo {

BrokerSetup brokerSetupFromSettings() {
    namespace s = settings::mqtt;
    BrokerSetup setup;
    setup.options.host = s::host();
    // An empty host means the broker is off: the function returns with enabled false and problem
    // empty, so a missing host is not treated as an error.
    setup.enabled = !setup.options.host.isEmpty();
    if (!setup.enabled)
        return setup;

    // what: the setting's key, its value and the file for %1, %2 and %3.
    const auto named = [](const char *what, QLatin1StringView key, const QString &value) {
        return QCoreApplication::translate("orvelo::BrokerSettings", what)
            .arg(key, value, settings::fileName());
    };
    // QT_TRANSLATE_NOOP only marks the text for extraction; named translates it later under the
    // same context. Both prefix checks share this one message.
    const char *notAPrefix = QT_TRANSLATE_NOOP(
        "orvelo::BrokerSettings",
        "El ajuste %1 = «%2» de %3 no es un prefijo de temas válido: no puede estar vacío, ni "
        "tener un nivel vacío (/ al principio o al final, o //), ni llevar + ni #.");
    bool ok = false;
    const QString portText = s::port();
    // toInt clears ok on text such as "" or "abc". Text such as "70000" parses but fails the range
    // test. "1883" passes.
    const int port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        setup.problem = named(QT_TRANSLATE_NOOP("orvelo::BrokerSettings",
                                                "El ajuste %1 = «%2» de %3 no es un puerto de "
                                                "red válido (de 1 a 65535)."),
                              s::kPort, portText);
        // enabled stays true, so callers tell a bad setting apart from an unset host by problem
        // being non-empty.
        return setup;
    }
    setup.options.port = port;

    setup.prefix = s::topic();
    if (!validTopicPrefix(setup.prefix)) {
        setup.problem = named(notAPrefix, s::kTopic, setup.prefix);
        return setup;
    }

    // The discovery prefix is read and checked only when discovery is on; otherwise
    // discoveryPrefix stays empty.
    if (s::discovery()) {
        setup.discoveryPrefix = s::discoveryPrefix();
        if (!validTopicPrefix(setup.discoveryPrefix)) {
            setup.problem = named(notAPrefix, s::kDiscoveryPrefix, setup.discoveryPrefix);
            return setup;
        }
    }

    setup.acceptSetPoints = s::acceptSetPoints();
    setup.options.clientId = s::clientId();
    setup.options.username = s::username();
    // With no password file set, options.password keeps its default. An empty reason from
    // readPasswordFile is taken as success.
    if (const QString file = s::passwordFile(); !file.isEmpty()) {
        if (const QString reason = readPasswordFile(file, &setup.options.password);
            !reason.isEmpty()) {
            setup.problem = QCoreApplication::translate(
                                "orvelo::BrokerSettings",
                                "No se puede usar el archivo de contraseña del broker %1 (ajuste "
                                "%2 de %3): %4.")
                                .arg(file, s::kPasswordFile, settings::fileName(), reason);
            return setup;
        }
    }
    setup.options.tls = s::tls();
    setup.options.caFile = s::caFile();
    return setup;
}

// An empty host leaves it out of the text instead of printing an empty name.
QString unusableBrokerStatus(const QString &host) {
    return host.isEmpty()
               ? QCoreApplication::translate("orvelo::BrokerSettings",
                                             "Broker MQTT: no se usa, un ajuste no es válido")
               : QCoreApplication::translate("orvelo::BrokerSettings",
                                             "Broker MQTT %1: no se usa, un ajuste no es válido")
                     .arg(host);
}

} // namespace orvelo
