#pragma once

#include "records/band.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvelo {

// The stored set points: "min=-70\nmax=50\n".
QByteArray setPointsText(Band band);
// Empty when the text is not a band, each line ended (a file cut short is damaged); problem
// says why.
std::optional<Band> parseSetPoints(const QByteArray &text, QString *problem);

// Reads the file at path without following a link and without blocking: only a regular file
// is read. Empty with the reason when it is missing, unreadable or not a stored band.
std::optional<Band> readSetPoints(const QString &path, QString *problem);
// Replaces the file at once (a new file renamed over the old, flushed to disk first, then its
// folder), so a crash or a power cut leaves the old band or the new one, and the new one once
// it has returned empty. Empty on success, else the reason.
QString writeSetPoints(const QString &path, Band band);

} // namespace orvelo
