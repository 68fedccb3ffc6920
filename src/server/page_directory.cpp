#include "server/page_directory.h"

#include "base/descriptor_write.h"
#include "platform/system/file_contents.h"
#include "server/protected_paths.h"

#include <QDir>
#include <QFile>
#include <QStringBuilder>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int openWithoutLinks(int folder, const char* name, quint64 resolve)
{
    open_how how{};
    how.flags = openFlags;
    how.resolve = resolve | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, folder, name, &how, sizeof how));
}

int notRegular(const struct stat& info)
{
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

// A regular file just opened: small ones are read whole and, once settled,
// kept (under the name `file`, when one is given).
PageDirectory::Opened takeOpened(int descriptor, const QString& file)
{
    struct stat info
    {
    };
    const int error = ::fstat(descriptor, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : notRegular(info);
    if (error != 0) {
        ::close(descriptor);
        return {nullptr, error, false};
    }
    std::shared_ptr<AnswerFile> opened = AnswerFile::ofDescriptor(descriptor, info.st_size);
    if (info.st_size > FileContents::largestFile)
        return {opened, 0, false};
    QByteArray bytes(int(info.st_size), Qt::Uninitialized);
    if (!opened->read(0, info.st_size, bytes.data()))
        return {opened, 0, false};
    if (!file.isEmpty())
        FileContents::shared().keepRead(file, FileIdentity::of(info), bytes);
    return {AnswerFile::ofBytes(bytes), 0, false};
}

// A name below the directory as a clean path: "//" and "." folded.
QString cleanName(const QByteArray& name)
{
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) { return uchar(c) < 0x80; });
    if (plain && !name.contains("//") && !name.contains("./") && !name.endsWith('.'))
        return QString::fromLatin1(name);
    return QDir::cleanPath(QFile::decodeName(name));
}

} // namespace

PageDirectory::PageDirectory()
{
    QObject::connect(&m_watch, &PathWatch::changed, &m_watch, [this] { m_stale = true; });
}

PageDirectory::~PageDirectory()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool PageDirectory::refresh(const QString& directoryText)
{
    if (!m_stale && m_descriptor >= 0 && directoryText == m_text)
        return true;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_text = directoryText;
    m_stale = true;
    char* real = ::realpath(QFile::encodeName(directoryText).constData(), nullptr);
    if (!real) {
        m_error = errno;
        return false;
    }
    m_realPath = QFile::decodeName(real);
    m_descriptor = ::open(real, O_PATH | O_DIRECTORY | O_CLOEXEC);
    m_error = errno;
    std::free(real);
    if (m_descriptor < 0)
        return false;
    m_stale = false;
    m_watch.watch({QDir::cleanPath(directoryText), m_realPath});
    return true;
}

QByteArray PageDirectory::relativeName(const QString& requestPath)
{
    QByteArray name = requestPath.toLatin1();
    int slashes = 0;
    while (slashes < name.size() && name.at(slashes) == '/')
        ++slashes;
    return name.mid(slashes);
}

PageDirectory::Opened PageDirectory::open(const QString& directoryText, const QString& requestPath, const QString& file,
                                          const QString& traceFile)
{
    if (!refresh(directoryText))
        return {nullptr, m_error, false};
    const QByteArray name = relativeName(requestPath);
    // Without a link, the file lies where the directory's real path and the name say.
    const QString place = m_realPath % QLatin1Char('/') % cleanName(name);
    if (ProtectedPaths::shared().covers(place, traceFile))
        return {nullptr, 0, true};
    struct stat info
    {
    };
    if (::fstatat(m_descriptor, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {nullptr, errno, false};
    if (S_ISLNK(info.st_mode))
        return openResolved(file, traceFile);
    if (!S_ISREG(info.st_mode))
        return {nullptr, notRegular(info), false};
    const QByteArray held = FileContents::shared().find(file, FileIdentity::of(info));
    if (!held.isNull())
        return {AnswerFile::ofBytes(held), 0, false};
    const int descriptor = openWithoutLinks(m_descriptor, name.constData(), RESOLVE_BENEATH);
    if (descriptor >= 0)
        return takeOpened(descriptor, file);
    // A link on the way (or a system without openat2): the whole path is resolved and checked.
    if (errno == ELOOP || errno == EXDEV || errno == ENOSYS)
        return openResolved(file, traceFile);
    return {nullptr, errno, false};
}

int PageDirectory::writeFile(const QString& directoryText, const QByteArray& name, const QByteArray& bytes)
{
    if (!refresh(directoryText))
        return m_error;
    const int descriptor = ::openat(m_descriptor, name.constData(),
                                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno;
    struct stat info
    {
    };
    int error = ::fstat(descriptor, &info) != 0 ? errno
                : !S_ISREG(info.st_mode)        ? notRegular(info)
                : info.st_nlink > 1             ? EMLINK
                                                : 0;
    if (error == 0 && ::ftruncate(descriptor, 0) != 0)
        error = errno;
    errno = 0;
    if (error == 0 && !writeAll(descriptor, bytes.constData(), bytes.size()))
        error = errno != 0 ? errno : EIO;
    ::close(descriptor);
    return error;
}

PageDirectory::Opened PageDirectory::openResolved(const QString& path, const QString& traceFile)
{
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return {nullptr, errno, false};
    const QByteArray resolved(real);
    std::free(real);
    if (ProtectedPaths::shared().covers(QFile::decodeName(resolved), traceFile))
        return {nullptr, 0, true};
    struct stat info
    {
    };
    if (::stat(resolved.constData(), &info) != 0)
        return {nullptr, errno, false};
    if (!S_ISREG(info.st_mode))
        return {nullptr, notRegular(info), false};
    int descriptor = openWithoutLinks(AT_FDCWD, resolved.constData(), 0);
    if (descriptor < 0 && errno == ENOSYS)
        descriptor = ::open(resolved.constData(), openFlags | O_NOFOLLOW);
    if (descriptor < 0 && errno == ELOOP)
        return {nullptr, 0, true};
    if (descriptor < 0)
        return {nullptr, errno, false};
    return takeOpened(descriptor, QString());
}
