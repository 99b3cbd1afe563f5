#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The files mapped into the process whose path holds one of `parts`.
inline QStringList mapped(qint64 pid, const QStringList &parts) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(maps unreadable)")};
    for (const QByteArray &line : f.readAll().split('\n'))
        for (const QString &part : parts)
            if (line.contains(part.toUtf8()) && !found.contains(QString::fromUtf8(line)))
                found << QString::fromUtf8(line);
    return found;
}
