#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Paths as the file system's bytes, as a command line gives them: a name that is not UTF-8
// (a folder copied from an older machine) opens as `ls` lists it. QString is only for showing
// a path (QFile::decodeName), never for opening it again.
namespace orvelo::history {

bool isFolder(const QByteArray &path);

// Why an export may not go to `path`, or empty: it may be nothing yet or a regular file, which
// is then replaced. Nothing is opened, so a FIFO or a device cannot make this wait.
QString outputRefusal(const QByteArray &path);

// Whether two output paths name one file: the same device and inode when both exist, else the
// same real folder and name.
bool sameFile(const QByteArray &a, const QByteArray &b);

// Whether `path` is, or would be, a file of `folder`: its folder is `folder` by device and
// inode (so however spelt: a linked folder, "..", "./"), or it is a hard link of one of the
// folder's files. False when `folder` is not there.
bool fileOfFolder(const QByteArray &path, const QByteArray &folder);

// A file written beside its target, under a hidden temporary name in the same folder, and
// renamed over it once complete and on disk: a reader sees the old file or the whole new one.
// Gone with its object unless committed.
class ReplacingFile {
public:
    explicit ReplacingFile(QByteArray path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Empty, or why the file cannot be made.
    QString open();
    QFile &device() { return m_file; }
    // Empty, or why it was not written (the target is then as it was).
    QString commit();

private:
    QString failure(const QString &what, int error) const;

    QByteArray m_path;
    QByteArray m_temporary;
    QFile m_file;
};

} // namespace orvelo::history
