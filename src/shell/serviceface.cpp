#include "shell/serviceface.h"

#include "common/statusline.h"
#include "servicelink/serviceclient.h"
#include "shell/frmprimero.h"

#include <QCoreApplication>

namespace orvelo {

void attachToService(frmPrimero *window, const QString &socketPath) {
    auto *client = new ServiceClient(socketPath, window);
    client->setObjectName(QStringLiteral("serviceClient"));
    StatusLine *line = window->addStatusLine(QStringLiteral("lblService"));
    line->setAccessibleDescription(
        QCoreApplication::translate("orvelo::ServiceFace", "Estado del servicio talvord"));
    line->setStatus(
        QCoreApplication::translate("orvelo::ServiceFace", "Servicio talvord (%1): conectando")
            .arg(socketPath));
    QObject::connect(client, &ServiceClient::cycle, window, &frmPrimero::showService);
    QObject::connect(client, &ServiceClient::stateChanged, window,
                     [window, line](bool connected, const QString &text) {
                         line->setStatus(text);
                         if (!connected)
                             window->showServiceAway();
                     });
    QObject::connect(window, &frmPrimero::bandRequested, client, &ServiceClient::requestBand);
    // A refused band: the next cycle puts the bars back where the service is.
    QObject::connect(client, &ServiceClient::refused, line, [line, socketPath](const QString &why) {
        line->setStatus(
            QCoreApplication::translate("orvelo::ServiceFace",
                                        "Servicio talvord (%1): set points rechazados: %2")
                .arg(socketPath, why));
    });
    client->start();
}

} // namespace orvelo
