#include "platform/store/pim_store.h"

#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/store/calendar_folder.h"
#include "platform/store/file_item_folder.h"
#include "platform/store/incidence_items.h"
#include "platform/store/maildir_folder.h"
#include "platform/store/store_file_writer.h"
#include "platform/store/vcard_format.h"
#include "platform/system/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace {

QString settingKey(StoreFolderKind kind)
{
    switch (kind) {
    case StoreFolderKind::Inbox:
        return SettingKeys::storeInbox;
    case StoreFolderKind::Calendar:
        return SettingKeys::storeCalendar;
    case StoreFolderKind::Contacts:
        return SettingKeys::storeContacts;
    case StoreFolderKind::Notes:
        return SettingKeys::storeNotes;
    case StoreFolderKind::Tasks:
        return SettingKeys::storeTasks;
    }
    return {};
}

[[noreturn]] void fail(const QString& text, const QString& folder)
{
    throw std::runtime_error(text.arg(folder).toStdString());
}

// The default folder of a kind, made when missing (a Maildir with its three),
// for the owner alone.
QString defaultFolder(StoreFolderKind kind)
{
    const QString folder =
        AppPaths::defaultStoreDirectory(settingsFilePath()) + QLatin1Char('/') + settingKey(kind).toLower();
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
    const QString configured = ReadSetting(SettingKeys::storeSection, settingKey(kind)).trimmed();
    if (configured.isEmpty() || configured == blankValue)
        return defaultFolder(kind);
    // A relative folder is taken from the settings file's folder.
    const QString folder = QDir::cleanPath(QFileInfo(settingsFilePath()).absoluteDir().absoluteFilePath(configured));
    if (!QFileInfo(folder).isDir())
        fail(QStringLiteral("The store folder %1 does not exist"), folder);
    if (kind == StoreFolderKind::Inbox && !QFileInfo(folder + QStringLiteral("/cur")).isDir() &&
        !QFileInfo(folder + QStringLiteral("/new")).isDir())
        fail(QStringLiteral("The store folder %1 is not a Maildir (it has no cur/ or new/)"), folder);
    return folder;
}

std::shared_ptr<const ItemSource> PimStore::items(StoreFolderKind kind, const QString& path)
{
    std::unique_ptr<StoreFolderCache>& cache = m_caches[kind];
    if (!cache || m_paths[kind] != path) {
        cache = makeCache(kind, path);
        m_paths[kind] = path;
    }
    return cache->items();
}
