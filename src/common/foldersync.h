#pragma once

#include <QByteArray>
#include <QString>

namespace orvelo {

// A file renamed into its place is there after a power cut only once its folder is on disk
// too. Made before the rename, this opens the folder that holds `path` (the file system's
// bytes), so that a folder that cannot be synced refuses the store before anything changes;
// sync() after the rename puts the folder on disk.
class FolderSync {
public:
    explicit FolderSync(const QByteArray &path);
    ~FolderSync();
    FolderSync(const FolderSync &) = delete;
    FolderSync &operator=(const FolderSync &) = delete;

    // Empty when the folder is open, else why not, naming it.
    const QString &problem() const { return m_problem; }
    // Empty when the folder is on disk, else why not, naming it.
    QString sync();

private:
    QByteArray m_folder;
    int m_fd = -1;
    QString m_problem;
};

} // namespace orvelo
