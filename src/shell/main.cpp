#include "lifecycle.h"

#include "controllerstyle.h"
#include "fonts.h"
#include "icon.h"
#include "notice.h"
#include "privileges.h"
#include "settings.h"
#include "windows.h"
#include "wiring.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    using namespace orvelo;
    settings::useProgram(settings::kController);
    // First of all, with one thread and no window: the card's device is opened while the
    // process may still hold CAP_SYS_RAWIO, which /dev/port asks for only at open, and then
    // every capability goes for the rest of the run. A process that cannot give them up does
    // not go on with them (nothing has been touched yet).
    CardFromSettings card = openCardFromSettings();
    if (const QString failure = dropCapabilities(); !failure.isEmpty()) {
        const QByteArray text =
            QStringLiteral("talvor: no se pueden soltar las capacidades del proceso, no se "
                           "sigue con ellas: %1\n")
                .arg(failure)
                .toLocal8Bit();
        std::fputs(text.constData(), stderr);
        return 1;
    }

    startFontConfigWarmUp();
    QApplication app(argc, argv);
    useDesignApplicationFont();
    useControllerStyle();
    QApplication::setWindowIcon(orveloIcon());

    PortDriver::instance().setBackend(std::move(card.backend));
    if (!card.notice.isEmpty())
        showNotice(nullptr, QMessageBox::Critical, QStringLiteral("cardBaseBox"), card.notice);
    installControllerSignalHandling();
    Windows::instance().showLogin();
    return QApplication::exec();
}
