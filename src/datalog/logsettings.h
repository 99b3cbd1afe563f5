#pragma once

#include <QString>
#include <memory>

namespace orvelo {

class DataLog;

// The daily data log as the programs' start-up reads it (log/*): none when log/enabled is
// off. Only the program's own data folder is made: any other may be a disk not mounted. A
// separate target from the log itself, which reads no settings.
std::unique_ptr<DataLog> dataLogFromSettings();

// The status line of a log that is switched off.
QString disabledLogStatus();

} // namespace orvelo
