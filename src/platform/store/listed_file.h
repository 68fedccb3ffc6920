#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One regular file of a folder, as the store keys its cache. A file put in
// place by rename with the size and modification time of the one it replaces
// (cp -p, rsync -a, tar x) is told apart by its inode and its change time.
struct ListedFile
{
    QByteArray name;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    quint64 inode = 0;
    qint64 changed = 0; // the inode's change time, nanoseconds since the epoch

    bool sameVersion(const ListedFile& other) const
    {
        return size == other.size && modified == other.modified && inode == other.inode && changed == other.changed;
    }
};

namespace DirectoryListing {

// The names of a folder's files that end with the suffix (any name when it is
// empty), hidden files left out, sorted by name: those the folder lists as
// regular files and those whose kind it does not tell (version() tells). With
// subfolders given, the folder's subfolders that are not hidden are put there,
// sorted by name. An unreadable folder lists as empty. Only the folder itself
// is read, no file's inode, so that a large folder lists quickly.
std::vector<QByteArray> names(const QString& folder, const QByteArray& suffix,
                              std::vector<QByteArray>* subfolders = nullptr);
// The subfolders of a folder that are not hidden, sorted by name.
std::vector<QByteArray> subfolders(const QString& folder);
// Fills in the version of the file at the path; false when it is gone or is
// no regular file.
bool version(const QString& path, ListedFile& file);

} // namespace DirectoryListing
