#pragma once

#include <QString>

namespace orvelo {

class frmPrimero;

// The control window as talvord's face (control/service): the service's cycles drive it, its
// set-point moves go to the service, and a status line says whether the service answers.
void attachToService(frmPrimero *window, const QString &socketPath);

} // namespace orvelo
