#include "server/request_paths.h"

#include "platform/app_paths.h"
#include "platform/secret_protection.h"
#include "server/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The path as the file system resolves it, or the cleaned absolute path of a
// file that does not exist (yet).
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isInside(const QString& file, const QString& folder)
{
    return file == folder || file.startsWith(folder + QLatin1Char('/'));
}

QStringList storeFolders()
{
    const QString settings = settingsFilePath();
    QStringList folders{AppPaths::defaultStoreDirectory(settings)};
    const QDir settingsFolder = QFileInfo(settings).absoluteDir();
    for (const char* key : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"}) {
        const QString value = ReadSetting(QStringLiteral("Store"), QString::fromLatin1(key)).trimmed();
        if (value.isEmpty() || value == blankValue)
            continue;
        // A relative folder may be read against the settings file's folder or the working folder.
        folders << settingsFolder.absoluteFilePath(value) << value;
    }
    return folders;
}

} // namespace

bool isUnsafePhonePath(const QString& path)
{
    if (path.contains(QLatin1String("..")) || path.contains(QLatin1Char(':')) || path.contains(QLatin1Char('\\')))
        return true;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool namesPageFile(const QString& path)
{
    static const QRegularExpression pageFile(
        QStringLiteral("^/(oimg|oabt|comd|pop3|acal|atsk|acon|anot|ocal|otsk|onot|ocon|oeml)[0-9]+\\.tmp$"));
    QString folded = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    for (int before = -1; before != folded.size();) {
        before = folded.size();
        folded.replace(QLatin1String("//"), QLatin1String("/"));
        folded.replace(QLatin1String("/./"), QLatin1String("/"));
    }
    return pageFile.match(folded).hasMatch();
}

QString pageDirectoryFile(const QString& directory, const QString& path)
{
    QString name = QFile::decodeName(path.toLatin1());
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

bool isProtectedFile(const QString& file, const QString& traceFile)
{
    const QString target = resolved(file);
    QStringList files{settingsFilePath(), SecretProtection::keyFilePath()};
    if (!traceFile.isEmpty())
        files << traceFile;
    for (const QString& protectedFile : files) {
        if (!protectedFile.isEmpty() && target == resolved(protectedFile))
            return true;
    }
    for (const QString& folder : storeFolders()) {
        if (isInside(target, resolved(folder)))
            return true;
    }
    return false;
}
