#include "platform/store/listed_file.h"

#include <QFile>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool isFolder(int dirFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    struct stat info;
    return (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) && ::fstatat(dirFd, entry.d_name, &info, 0) == 0 &&
           S_ISDIR(info.st_mode);
}

// Reads the folder's entries once: the names of possible files that end with
// the suffix into files, the subfolders into subfolders, where each is given.
void scan(const QString& folder, const QByteArray& suffix, std::vector<QByteArray>* files,
          std::vector<QByteArray>* subfolders)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        if (subfolders && entry->d_type != DT_REG && isFolder(dirFd, *entry))
            subfolders->push_back(name);
        else if (files && entry->d_type != DT_DIR && name.endsWith(suffix))
            files->push_back(name);
    }
    ::closedir(dir);
    for (std::vector<QByteArray>* list : {files, subfolders})
        if (list)
            std::sort(list->begin(), list->end());
}

} // namespace

namespace DirectoryListing {

std::vector<QByteArray> names(const QString& folder, const QByteArray& suffix, std::vector<QByteArray>* subfolders)
{
    std::vector<QByteArray> files;
    scan(folder, suffix, &files, subfolders);
    return files;
}

std::vector<QByteArray> subfolders(const QString& folder)
{
    std::vector<QByteArray> found;
    scan(folder, {}, nullptr, &found);
    return found;
}

bool version(const QString& path, ListedFile& file)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    file.size = qint64(info.st_size);
    file.modified = nanoseconds(info.st_mtim);
    file.inode = quint64(info.st_ino);
    file.changed = nanoseconds(info.st_ctim);
    return true;
}

} // namespace DirectoryListing
