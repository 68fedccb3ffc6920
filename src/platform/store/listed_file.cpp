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

// Reads the folder's entries once: the files that end with the suffix into
// files, the subfolders into subfolders, where each is given.
void scan(const QString& folder, const QByteArray& suffix, std::vector<ListedFile>* files,
          std::vector<QByteArray>* subfolders)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const bool wantedFile = files && name.endsWith(suffix);
        const bool maybeFolder =
            subfolders && (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN);
        if (name.startsWith('.') || (!wantedFile && !maybeFolder))
            continue;
        struct stat info;
        if (::fstatat(dirFd, entry->d_name, &info, 0) != 0)
            continue;
        if (maybeFolder && S_ISDIR(info.st_mode))
            subfolders->push_back(name);
        else if (wantedFile && S_ISREG(info.st_mode))
            files->push_back({name, qint64(info.st_size), nanoseconds(info.st_mtim), quint64(info.st_ino),
                              nanoseconds(info.st_ctim)});
    }
    ::closedir(dir);
    if (files)
        std::sort(files->begin(), files->end(),
                  [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    if (subfolders)
        std::sort(subfolders->begin(), subfolders->end());
}

} // namespace

namespace DirectoryListing {

std::vector<ListedFile> list(const QString& folder, const QByteArray& suffix, std::vector<QByteArray>* subfolders)
{
    std::vector<ListedFile> files;
    scan(folder, suffix, &files, subfolders);
    return files;
}

std::vector<QByteArray> subfolders(const QString& folder)
{
    std::vector<QByteArray> found;
    scan(folder, {}, nullptr, &found);
    return found;
}

} // namespace DirectoryListing
