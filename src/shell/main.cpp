#include "lifecycle.h"
#include "windows.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    orvelo::useControllerSettings();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));

    orvelo::installControllerSignalHandling();
    orvelo::Windows::instance().showLogin();
    return QApplication::exec();
}
