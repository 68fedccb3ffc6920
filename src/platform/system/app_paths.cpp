#include "platform/system/app_paths.h"

#include "base/settings.h"
#include "install_layout.h"
#include "platform/system/page_directory_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString programName = QStringLiteral("quillmoor_wap");
const QString settingsFileName = programName + QStringLiteral(".ini");

QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString programFolder()
{
    return programFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride();
}

// What lies beside the executable decides, never whether its folder is
// writable (it always is for root, and for a program in the user's own prefix).
bool runsPortable()
{
    const QDir folder(programFolder());
    return QFileInfo(folder.filePath(settingsFileName)).isFile() ||
           QFileInfo(folder.filePath(QStringLiteral("site"))).isDir();
}

// $XDG_STATE_HOME, which Qt 5 does not know: ~/.local/state when unset or not absolute.
QString xdgStateHome()
{
    const QString configured = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + programName;
}

// The default page directory as installed: relative to the executable first,
// so that a program installed under any prefix (or moved there whole) finds
// its own, then on the XDG data path.
QString installedPageDirectory()
{
    const QString relative =
        QDir(programFolder())
            .filePath(QStringLiteral(QUILLMOOR_DATA_FROM_PROGRAM "/") + programName + QStringLiteral("/site"));
    if (QFileInfo(relative).isDir())
        return QDir::cleanPath(relative);
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, programName + QStringLiteral("/site"),
                                  QStandardPaths::LocateDirectory);
}

// The checksums of the page files copied from the installed page directory.
const QString pageCopyLedger = QStringLiteral("page_directory_checksums.json");

} // namespace

namespace AppPaths {

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder;
}

QString defaultSettingsFile()
{
    if (runsPortable())
        return QDir(programFolder()).filePath(settingsFileName);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + programName +
           QLatin1Char('/') + settingsFileName;
}

QString defaultPageDirectory()
{
    if (runsPortable())
        return programFolder() + QStringLiteral("/site/");
    const QString site = dataFolder() + QStringLiteral("/site");
    const QString installed = installedPageDirectory();
    if (!installed.isEmpty())
        PageDirectoryCopy::update(installed, site, stateFolder(settingsFilePath()) + QLatin1Char('/') + pageCopyLedger);
    return site + QLatin1Char('/');
}

QString defaultStoreDirectory(const QString& settingsFile)
{
    if (runsPortable())
        return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/pim");
    return dataFolder() + QStringLiteral("/pim");
}

QString stateFolder(const QString& settingsFile)
{
    if (runsPortable())
        return QFileInfo(settingsFile).absolutePath();
    return xdgStateHome() + QLatin1Char('/') + programName;
}

} // namespace AppPaths
