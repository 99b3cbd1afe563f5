#pragma once

#include <QString>

namespace orvelo {

// syslog levels, as systemd reads them from a "<N>" line prefix.
enum class Level { Critical = 2, Error = 3, Warning = 4, Notice = 5, Info = 6 };

// One line to standard error with its level prefix, so the journal keeps the level; written
// with one write(), so lines never mix.
void journal(Level level, const QString &text);

} // namespace orvelo
