#include "service/journal.h"

#include <unistd.h>

namespace orvelo {

void journal(Level level, const QString &text) {
    QByteArray line = "<" + QByteArray::number(static_cast<int>(level)) + ">";
    // A message of several lines stays one journal entry.
    line += text.toUtf8().replace('\n', ' ');
    line += '\n';
    const ssize_t written =
        ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
    (void)written; // nowhere else to say it
}

} // namespace orvelo
