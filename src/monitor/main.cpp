#include "brokersettings.h"
#include "frmtemperatura.h"
#include "notice.h"
#include "telemetryfollower.h"

#include "fonts.h"
#include "icon.h"
#include "settings.h"
#include "termsignals.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    orvelo::useDesignApplicationFont();
    orvelo::settings::useProgram(orvelo::settings::kMonitor);
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(orvelo::orveloIcon());

    // Stopped by the session or a service manager, the monitor still closes its port
    // properly, which also removes the port's lock file.
    const QString reason = orvelo::installTerminationSignals([] { QCoreApplication::quit(); });
    if (!reason.isEmpty())
        std::fprintf(stderr, "miravel: no se pueden atender las señales de terminación: %s\n",
                     qPrintable(reason));

    using namespace orvelo;
    std::unique_ptr<frmTemperatura> window;
    const QString kind = settings::source::kind();
    if (kind == settings::source::kMqtt) {
        // Following one controller through the broker; the serial port is left alone.
        BrokerSetup broker = brokerSetupFromSettings();
        QString problem = broker.problem;
        if (problem.isEmpty() && !broker.enabled)
            problem =
                QStringLiteral("El ajuste %1 = mqtt de %2 pide el broker, pero %3 está "
                               "vacío.")
                    .arg(settings::source::kKind, settings::fileName(), settings::mqtt::kHost);
        if (problem.isEmpty()) {
            window = std::make_unique<frmTemperatura>(
                new TelemetryFollower(broker.options, broker.prefix), QString());
        } else {
            window = std::make_unique<frmTemperatura>(
                nullptr, QStringLiteral("Broker MQTT: no se usa, un ajuste no es válido"));
            showNotice(window.get(), QMessageBox::Warning, QStringLiteral("brokerSettingsBox"),
                       problem + QStringLiteral("\n\nNo se sigue al controlador hasta que se "
                                                "corrija el ajuste y se reinicie el programa."));
        }
    } else {
        if (kind != settings::source::kSerial)
            showNotice(nullptr, QMessageBox::Warning, QStringLiteral("sourceSettingsBox"),
                       QStringLiteral("El ajuste %1 = «%2» de %3 no es serial ni mqtt: se usa "
                                      "la línea serie.")
                           .arg(settings::source::kKind, kind, settings::fileName()));
        window = std::make_unique<frmTemperatura>(settings::serial::device());
    }
    window->show();
    return QApplication::exec();
}
