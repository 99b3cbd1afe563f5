#include "frmtemperatura.h"

#include "artwork.h"
#include "fonts.h"
#include "termsignals.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[]) {
    orvelo::startFontConfigWarmUp();
    QApplication app(argc, argv);
    orvelo::useDesignApplicationFont();
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("miravel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(orvelo::orveloIcon());
    QSettings::setDefaultFormat(QSettings::IniFormat);

    // Stopped by the session or a service manager, the monitor still closes its port
    // properly, which also removes the port's lock file.
    orvelo::installTerminationSignals([] { QCoreApplication::quit(); });

    orvelo::frmTemperatura window;
    window.show();
    return QApplication::exec();
}
