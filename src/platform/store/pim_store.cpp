#include "platform/store/pim_store.h"

#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/store/calendar_folder.h"
#include "platform/store/file_item_folder.h"
#include "platform/store/incidence_items.h"
#include "platform/store/listed_file.h"
#include "platform/store/maildir_folder.h"
#include "platform/store/store_file_writer.h"
#include "platform/store/vcard_format.h"
#include "platform/system/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

// The settings keys of a kind: its folder, and the collection that items
// added from the phone go to (none for the inbox).
std::pair<QString, QString> settingKeys(StoreFolderKind kind)
{
    switch (kind) {
    case StoreFolderKind::Inbox:
        return {SettingKeys::storeInbox, QString()};
    case StoreFolderKind::Calendar:
        return {SettingKeys::storeCalendar, SettingKeys::storeCalendarAdd};
    case StoreFolderKind::Contacts:
        return {SettingKeys::storeContacts, SettingKeys::storeContactsAdd};
    case StoreFolderKind::Notes:
        return {SettingKeys::storeNotes, SettingKeys::storeNotesAdd};
    case StoreFolderKind::Tasks:
        return {SettingKeys::storeTasks, SettingKeys::storeTasksAdd};
    }
    return {};
}

QString settingKey(StoreFolderKind kind)
{
    return settingKeys(kind).first;
}

QString addingKey(StoreFolderKind kind)
{
    return settingKeys(kind).second;
}

[[noreturn]] void fail(const QString& text, const QString& folder)
{
    throw std::runtime_error(text.arg(folder).toStdString());
}

// A setting's value, empty when it is not set.
QString storeSetting(const QString& key)
{
    const QString value = ReadSetting(SettingKeys::storeSection, key).trimmed();
    return value == blankValue ? QString() : value;
}

QString defaultFolderPath(StoreFolderKind kind)
{
    return AppPaths::defaultStoreDirectory(settingsFilePath()) + QLatin1Char('/') + settingKey(kind).toLower();
}

// A relative folder is taken from the settings file's folder.
QString configuredFolderPath(const QString& configured)
{
    return QDir::cleanPath(QFileInfo(settingsFilePath()).absoluteDir().absoluteFilePath(configured));
}

// The default folder of a kind, made when missing (a Maildir with its three),
// for the owner alone.
QString defaultFolder(StoreFolderKind kind)
{
    const QString folder = defaultFolderPath(kind);
    const QStringList parts = kind == StoreFolderKind::Inbox
                                  ? QStringList{QStringLiteral("new"), QStringLiteral("cur"), QStringLiteral("tmp")}
                                  : QStringList{QString()};
    for (const QString& part : parts)
        if (!StoreFileWriter::makeFolder(QDir(folder).filePath(part)))
            fail(QStringLiteral("The store folder %1 cannot be created"), folder);
    return folder;
}

std::unique_ptr<StoreFolderCache> makeCache(StoreFolderKind kind, const QString& path)
{
    switch (kind) {
    case StoreFolderKind::Inbox:
        return std::make_unique<MaildirFolder>(path);
    case StoreFolderKind::Calendar:
        return std::make_unique<CalendarFolder>(path);
    case StoreFolderKind::Contacts:
        return std::make_unique<FileItemFolder>(path, ".vcf", &VCardFormat::readFile);
    case StoreFolderKind::Notes:
        return std::make_unique<FileItemFolder>(path, ".ics", &IncidenceItems::readNoteFile);
    case StoreFolderKind::Tasks:
        return std::make_unique<FileItemFolder>(path, ".ics", &IncidenceItems::readTaskFile);
    }
    return nullptr;
}

} // namespace

PimStore::PimStore() = default;
PimStore::~PimStore() = default;

PimStore& PimStore::shared()
{
    static PimStore store;
    return store;
}

QString PimStore::folderPath(StoreFolderKind kind) const
{
    const QString configured = storeSetting(settingKey(kind));
    if (configured.isEmpty())
        return defaultFolder(kind);
    const QString folder = configuredFolderPath(configured);
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("The store folder %1 does not exist"), folder);
    if (kind == StoreFolderKind::Inbox && !QFileInfo(folder + QStringLiteral("/cur")).isDir() &&
        !QFileInfo(folder + QStringLiteral("/new")).isDir())
        fail(QStringLiteral("The store folder %1 is not a Maildir (it has no cur/ or new/)"), folder);
    return folder;
}

QString PimStore::addingFolder(StoreFolderKind kind) const
{
    const QString folder = folderPath(kind);
    const QString named = storeSetting(addingKey(kind));
    const QDir dir(folder);
    if (!named.isEmpty()) {
        // A name, never a path: the item stays inside the folder.
        const bool plain =
            !named.contains(QLatin1Char('/')) && named != QLatin1String(".") && named != QLatin1String("..");
        if (!plain || !QFileInfo(dir.filePath(named)).isDir())
            throw std::runtime_error(QStringLiteral("The store setting %1 names no collection of the folder %2: %3")
                                         .arg(addingKey(kind), folder, named)
                                         .toStdString());
        return dir.filePath(named);
    }
    const std::vector<QByteArray> collections = DirectoryListing::subfolders(folder);
    return collections.empty() ? folder : dir.filePath(QFile::decodeName(collections.front()));
}

StoreFolderCache& PimStore::cache(StoreFolderKind kind, const QString& path)
{
    std::unique_ptr<StoreFolderCache>& cache = m_caches[kind];
    if (!cache || m_paths[kind] != path) {
        cache = makeCache(kind, path);
        m_paths[kind] = path;
    }
    return *cache;
}

std::shared_ptr<const ItemSource> PimStore::items(StoreFolderKind kind, const QString& path)
{
    return cache(kind, path).items();
}

bool PimStore::prepare(StoreFolderKind kind, const QDeadlineTimer& deadline)
{
    const QString configured = storeSetting(settingKey(kind));
    const QString folder = configured.isEmpty() ? defaultFolderPath(kind) : configuredFolderPath(configured);
    if (!QFileInfo(folder).isDir())
        return true;
    return cache(kind, folder).prepare(deadline);
}
