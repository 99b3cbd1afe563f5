#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>

namespace orvelo {

enum class Shift { None, Primer, Segundo, Tercer, Extra };

enum class Problem { Ventilador = 0x1, Calentador = 0x2, Sistema = 0x4, Otro = 0x8 };
Q_DECLARE_FLAGS(Problems, Problem)
Q_DECLARE_OPERATORS_FOR_FLAGS(Problems)

// The text followed by CR LF and the line; the break always goes in front.
QString appendLine(const QString &text, const QString &line);

// The report as the text box shows it after a generation: the operator's text behind the
// file name, the time stamp, the choice line and the end marker. Line breaks are CR LF.
QString assembleReport(const QString &text, const QString &dateText, const QString &timeText,
                       Shift shift, Problems problems);

// The file's bytes: Windows-1252 without byte-order mark, closed by CR LF. Characters the
// code page lacks become "?".
QByteArray reportFileBytes(const QString &report);

// Replaces the file at path with the report in one step, on disk with its folder when it
// returns; the folder is never created. Returns the system's reason on failure, an empty
// string on success.
QString writeReport(const QString &path, const QString &report);

} // namespace orvelo
