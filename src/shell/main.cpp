#include "lifecycle.h"

#include "artwork.h"
#include "fonts.h"
#include "settings.h"
#include "windows.h"
#include "wiring.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    orvelo::startFontConfigWarmUp();
    QApplication app(argc, argv);
    orvelo::useDesignApplicationFont();
    orvelo::settings::useProgram(orvelo::settings::kController);
    QApplication::setWindowIcon(orvelo::orveloIcon());

    orvelo::installCardFromSettings();
    orvelo::installControllerSignalHandling();
    orvelo::Windows::instance().showLogin();
    return QApplication::exec();
}
