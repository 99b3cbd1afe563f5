#include "frmtemperatura.h"

#include "artwork.h"
#include "fonts.h"
#include "settings.h"
#include "termsignals.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    orvelo::startFontConfigWarmUp();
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

    orvelo::frmTemperatura window(orvelo::settings::serial::device());
    window.show();
    return QApplication::exec();
}
