#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvelo {

// The stored set points: "min=-70\nmax=50\n".
struct StoredBand {
    int min = 0;
    int max = 0;
};
QByteArray setPointsText(StoredBand band);
// Empty when the text is not two whole set points on the scale with the minimum below the
// maximum; problem says why.
std::optional<StoredBand> parseSetPoints(const QByteArray &text, QString *problem);

// Reads the file at path without following a link; empty with the reason when it is missing,
// unreadable or not a stored band.
std::optional<StoredBand> readSetPoints(const QString &path, QString *problem);
// Replaces the file at once (a new file renamed over the old, flushed to disk first), so a
// crash leaves the old band or the new one. Empty on success, else the reason.
QString writeSetPoints(const QString &path, StoredBand band);

} // namespace orvelo
