#include "base/file_replacement.h"

#include "base/descriptor_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString writingMark = QStringLiteral(".writing-");

// A link is replaced where it points, so the link stays a link.
QString targetOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// Whether the process of that number still runs (or runs as another user).
bool processRuns(qint64 pid)
{
    return pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

namespace FileReplacement {

bool replace(const QString& path, const QByteArray& content, NewFile newFile)
{
    const QByteArray target = QFile::encodeName(targetOf(path));
    const QByteArray temporary = target + writingMark.toLatin1() + QByteArray::number(::getpid());
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A file of this name can only be what an earlier process of this number left.
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          newFile == NewFile::OwnerOnly ? 0600 : 0666);
    if (fd < 0)
        return false;
    bool whole = true;
    if (exists)
        whole = ::fchmod(fd, existing.st_mode & 07777) == 0;
    else if (newFile == NewFile::OwnerOnly)
        whole = ::fchmod(fd, 0600) == 0;
    whole = whole && writeAll(fd, content.constData(), content.size()) && ::fdatasync(fd) == 0;
    whole = ::close(fd) == 0 && whole;
    if (whole && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

void removeInterruptedWrites(const QString& path)
{
    const QFileInfo target(targetOf(path));
    const QString prefix = target.fileName() + writingMark;
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,10}$"));
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QString pid = name.mid(prefix.size());
        const QFileInfo file(folder.filePath(name));
        if (!number.match(pid).hasMatch() || file.isSymLink() || file.ownerId() != ::geteuid() ||
            processRuns(pid.toLongLong()))
            continue;
        QFile::remove(file.filePath());
    }
}

} // namespace FileReplacement
