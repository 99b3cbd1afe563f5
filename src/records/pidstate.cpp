/*
 * Formats a PID state for display: the target with one decimal, the share rounded to a whole
 * percent.
 */
#include "records/pidstate.h"

#include <QCoreApplication>

namespace orvelo {

QString pidStateText(const PidState &state) {
    return QCoreApplication::translate("orvelo::PidState",
                                       "Control: PID, objetivo %1 °C, salida %2 %")
        .arg(QString::number(state.target, 'f', 1), QString::number(state.share, 'f', 0));
}

} // namespace orvelo
