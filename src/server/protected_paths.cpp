#include "server/protected_paths.h"

#include "base/secret_protection.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/app_paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isInside(const QString& file, const QString& folder)
{
    return file == folder || (file.startsWith(folder) && file.at(folder.size()) == QLatin1Char('/'));
}

QStringList storeFolders()
{
    const QString settings = settingsFilePath();
    QStringList folders{AppPaths::defaultStoreDirectory(settings)};
    const QDir settingsFolder = QFileInfo(settings).absoluteDir();
    using namespace SettingKeys;
    for (const Key& key : {storeContacts, storeCalendar, storeTasks, storeNotes, storeInbox}) {
        const QString value = ReadSetting(storeSection, key).trimmed();
        if (value.isEmpty() || value == blankValue)
            continue;
        // A relative folder may be read against the settings file's folder or the working folder.
        folders << settingsFolder.absoluteFilePath(value) << value;
    }
    return folders;
}

} // namespace

ProtectedPaths& ProtectedPaths::shared()
{
    static ProtectedPaths paths;
    return paths;
}

ProtectedPaths::ProtectedPaths()
{
    QObject::connect(&m_watch, &PathWatch::changed, [this] { m_stale = true; });
}

QString ProtectedPaths::resolved(const QString& path)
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

bool ProtectedPaths::covers(const QString& resolvedPath, const QString& traceFile)
{
    if (m_stale || m_settingsGeneration != settingsGeneration() || m_traceFile != traceFile)
        refreshFor(traceFile);
    if (m_files.contains(resolvedPath))
        return true;
    for (const QString& folder : m_folders) {
        if (isInside(resolvedPath, folder))
            return true;
    }
    return false;
}

void ProtectedPaths::refreshFor(const QString& traceFile)
{
    m_stale = false;
    m_settingsGeneration = settingsGeneration();
    m_traceFile = traceFile;
    m_files.clear();
    m_folders.clear();
    QStringList watched;
    for (const QString& file : {settingsFilePath(), SecretProtection::keyFilePath(), traceFile}) {
        if (file.isEmpty())
            continue;
        m_files << resolved(file);
        watched << file << m_files.last();
    }
    for (const QString& folder : storeFolders()) {
        m_folders << resolved(folder);
        watched << folder << m_folders.last();
    }
    m_watch.watch(watched);
}
