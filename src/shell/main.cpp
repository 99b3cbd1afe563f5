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

    orvelo::installTerminationSignals([] {
        // After a login the outputs may be on: take the exit path. Before it the card
        // was never touched, so just end.
        if (orvelo::Windows::instance().existingMain())
            orvelo::exitController();
        else
            orvelo::endProcess(0);
    });
    orvelo::Windows::instance().showLogin();
    return QApplication::exec();
}
