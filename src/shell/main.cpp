#include "lifecycle.h"

#include "artwork.h"
#include "fonts.h"
#include "windows.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    orvelo::startFontConfigWarmUp();
    QApplication app(argc, argv);
    orvelo::useDesignApplicationFont();
    orvelo::useControllerSettings();
    QApplication::setWindowIcon(orvelo::orveloIcon());

    orvelo::installControllerSignalHandling();
    orvelo::Windows::instance().showLogin();
    return QApplication::exec();
}
