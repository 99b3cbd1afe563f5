#include "datalog/logsettings.h"

#include "common/settings.h"
#include "datalog/datalog.h"

#include <QCoreApplication>
#include <QDir>

namespace orvelo {

std::unique_ptr<DataLog> dataLogFromSettings() {
    if (!settings::datalog::enabled())
        return nullptr;
    const QString folder = settings::datalog::folder();
    if (folder == settings::datalog::defaultFolder())
        QDir().mkpath(folder);
    return std::make_unique<DataLog>(folder, settings::datalog::keepDays());
}

QString disabledLogStatus() {
    return QCoreApplication::translate("orvelo::LogSettings", "Registro de datos: desactivado (%1)")
        .arg(settings::datalog::kEnabled);
}

} // namespace orvelo
