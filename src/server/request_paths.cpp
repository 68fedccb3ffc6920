#include "server/request_paths.h"

#include "platform/app_paths.h"
#include "platform/byte_text.h"
#include "platform/secret_protection.h"
#include "server/hex_decoding.h"
#include "server/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace {

// The path as the file system resolves it; for a file that does not exist
// (yet), its nearest existing folder resolved and the rest of the path.
QString resolved(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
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

QString decodedStaticPath(const QString& requestPath)
{
    const QByteArray bytes = requestPath.toLatin1();
    // converthexa decodes behind the first "?" only, or the whole of a text without one.
    const int query = bytes.indexOf('?');
    const QByteArray decoded =
        query < 0 ? converthexa(bytes) : converthexa(bytes.left(query)) + converthexa(bytes.mid(query));
    const QByteArray name = ByteText::fromUtf8OrWindows1252(decoded).toUtf8();
    // With its size: an escaped NUL must stay in the text to be refused.
    return QString::fromLatin1(name.constData(), name.size());
}

QString pageDirectoryFile(const QString& directory, const QString& path)
{
    QString name = QFile::decodeName(path.toLatin1());
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return directory.endsWith(QLatin1Char('/')) ? directory + name : directory + QLatin1Char('/') + name;
}

namespace {

// The resolved files and folders, read again whenever the settings file, the
// key file's place or the trace file change.
struct ProtectedPaths
{
    QByteArray key;
    QStringList files;
    QStringList folders;
};

QByteArray settingsVersion(const QString& settings, const QString& keyFile, const QString& traceFile)
{
    struct stat info
    {
    };
    QByteArray version =
        QFile::encodeName(settings) + '\0' + QFile::encodeName(keyFile) + '\0' + QFile::encodeName(traceFile);
    if (::stat(QFile::encodeName(settings).constData(), &info) == 0)
        version += '\0' + QByteArray::number(qulonglong(info.st_ino)) + ':' +
                   QByteArray::number(qlonglong(info.st_size)) + ':' +
                   QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
                   QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
    return version;
}

const ProtectedPaths& protectedPaths(const QString& traceFile)
{
    static ProtectedPaths paths;
    const QString settings = settingsFilePath();
    const QString keyFile = SecretProtection::keyFilePath();
    const QByteArray key = settingsVersion(settings, keyFile, traceFile);
    if (key == paths.key)
        return paths;
    paths = ProtectedPaths{key, {}, {}};
    for (const QString& file : {settings, keyFile, traceFile}) {
        if (!file.isEmpty())
            paths.files << resolved(file);
    }
    for (const QString& folder : storeFolders())
        paths.folders << resolved(folder);
    return paths;
}

} // namespace

bool isProtectedFile(const QString& file, const QString& traceFile)
{
    const QString target = resolved(file);
    const ProtectedPaths& paths = protectedPaths(traceFile);
    if (paths.files.contains(target))
        return true;
    for (const QString& folder : paths.folders) {
        if (isInside(target, folder))
            return true;
    }
    return false;
}
