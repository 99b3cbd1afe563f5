#include "lifecycle.h"
#include "windows.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("talvor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    orvelo::installControllerSignalHandling();
    orvelo::Windows::instance().showLogin();
    return QApplication::exec();
}
