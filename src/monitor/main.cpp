#include "frmtemperatura.h"

#include "artwork.h"
#include "fonts.h"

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

    orvelo::frmTemperatura window;
    window.show();
    return QApplication::exec();
}
