#include "frmtemperatura.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvelo"));
    QCoreApplication::setApplicationName(QStringLiteral("miravel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvelo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelo/icon.svg")));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    orvelo::frmTemperatura window;
    window.show();
    return QApplication::exec();
}
