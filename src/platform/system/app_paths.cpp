#include "platform/system/app_paths.h"

#include "install_layout.h"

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

// Copies the installed default page directory into the user's data folder.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else if (!QFileInfo::exists(target))
            QFile::copy(entry.filePath(), target);
    }
}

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
    if (!QFileInfo::exists(site)) {
        const QString installed = installedPageDirectory();
        if (!installed.isEmpty())
            copyTree(installed, site);
    }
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
