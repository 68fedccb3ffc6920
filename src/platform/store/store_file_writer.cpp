#include "platform/store/store_file_writer.h"

#include "platform/system/detailed_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace StoreFileWriter {

QString write(const QString& folder, const QString& fileName, const QByteArray& contents)
{
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    // A short write (a full disk, a size limit) is not always reported by
    // commit(), so the size on disk is checked before the file is put in place.
    const bool whole = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(contents) == contents.size() && file.flush() && file.size() == contents.size();
    // The system's reason, taken before cancelling puts one of Qt's own in its place.
    const bool failed = file.error() != QFileDevice::NoError;
    QString reason = failed ? file.errorString() : QStringLiteral("the file was not written whole");
    if (!whole)
        file.cancelWriting();
    else if (file.commit())
        return path;
    else
        reason = file.errorString();
    throw DetailedError(QStringLiteral("Cannot write the store file %1: %2").arg(path, reason),
                        QStringLiteral("Cannot write the store file: %1").arg(reason));
}

bool makeFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).path();
    if (parent == absolute || !makeFolder(parent))
        return false;
    // mkdir's mode is cut by the umask, so a folder made here is then given
    // exactly 0700; one that another program made meanwhile is left alone.
    const QByteArray name = QFile::encodeName(absolute);
    if (::mkdir(name.constData(), 0700) == 0)
        return ::chmod(name.constData(), 0700) == 0;
    return QFileInfo(absolute).isDir();
}

} // namespace StoreFileWriter
