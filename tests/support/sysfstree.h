#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// A fake sysfs tree in a temporary folder: root() stands for "/", files are written whole.
class SysfsTree {
public:
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Writes a file (making its folders). In its place the content "<dir>" makes a folder,
    // "<fifo>" a FIFO with no writer, "<device>" a link to /dev/null (a character device).
    void write(const QString &relative, const QByteArray &content) {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        if (content == "<dir>") {
            QFile::remove(p);
            QVERIFY(QDir().mkpath(p));
            return;
        }
        if (content == "<fifo>" || content == "<device>") {
            QFile::remove(p);
            const QByteArray native = QFile::encodeName(p);
            QCOMPARE(content == "<fifo>" ? ::mkfifo(native.constData(), 0644)
                                         : ::symlink("/dev/null", native.constData()),
                     0);
            return;
        }
        QDir(p).removeRecursively();
        QFile f(p);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(p));
        f.write(content);
    }
    void remove(const QString &relative) {
        const QString p = path(relative);
        if (QFileInfo(p).isDir())
            QVERIFY(QDir(p).removeRecursively());
        else
            QVERIFY(QFile::remove(p));
    }
    // Files given as "relative/path=content" lines.
    void writeAll(const QStringList &files) {
        for (const QString &line : files) {
            const qsizetype eq = line.indexOf(u'=');
            write(line.left(eq), line.mid(eq + 1).toUtf8().replace("\\n", "\n"));
        }
    }

private:
    QTemporaryDir m_dir;
};
