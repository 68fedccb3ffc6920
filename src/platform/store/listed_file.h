#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One regular file of a folder, as the store keys its cache.
struct ListedFile
{
    QByteArray name;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch

    bool sameVersion(const ListedFile& other) const { return size == other.size && modified == other.modified; }
};

namespace DirectoryListing {

// The regular files of a folder whose names end with the suffix (any name
// when it is empty), hidden files left out, sorted by name. An unreadable
// folder lists as empty.
std::vector<ListedFile> list(const QString& folder, const QByteArray& suffix);

} // namespace DirectoryListing
