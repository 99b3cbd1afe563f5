#include "shell/serviceface.h"

#include "common/statusline.h"
#include "servicelink/serviceclient.h"
#include "shell/frmprimero.h"

#include <QCoreApplication>
#include <memory>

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
    // While a band of the operator's is unanswered the service's cycles still carry the band
    // before it: the bars stay where the operator put them.
    QObject::connect(client, &ServiceClient::cycle, window, [window, client](ServiceStatus status) {
        if (client->bandOutstanding())
            status.band = window->loop->band();
        window->showService(status);
    });
    // The line's text while connected, said again once a band is taken after a refusal.
    auto connectedText = std::make_shared<QString>();
    QObject::connect(client, &ServiceClient::stateChanged, window,
                     [window, line, connectedText](bool connected, const QString &text) {
                         line->setStatus(text);
                         if (connected)
                             *connectedText = text;
                         else
                             window->showServiceAway();
                     });
    QObject::connect(window, &frmPrimero::bandRequested, client, &ServiceClient::requestBand);
    QObject::connect(client, &ServiceClient::bandApplied, window,
                     [window, line, connectedText](Band band) {
                         line->setStatus(*connectedText);
                         window->showServiceBand(band);
                     });
    // The operator's last band refused: the bars go back to the band in force.
    QObject::connect(client, &ServiceClient::refused, window,
                     [window, client, line, socketPath](const QString &why) {
                         line->setStatus(QCoreApplication::translate(
                                             "orvelo::ServiceFace",
                                             "Servicio talvord (%1): set points rechazados: %2")
                                             .arg(socketPath, why));
                         if (const std::optional<Band> inForce = client->serviceBand())
                             window->showServiceBand(*inForce);
                     });
    client->start();
}

} // namespace orvelo
