#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString programName = QStringLiteral("quillmoor_wap");

bool runsFromWritableFolder()
{
    return QFileInfo(QCoreApplication::applicationDirPath()).isWritable();
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + programName;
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

QString defaultSettingsFile()
{
    if (runsFromWritableFolder())
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + programName + QStringLiteral(".ini");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + programName +
           QLatin1Char('/') + programName + QStringLiteral(".ini");
}

QString defaultPageDirectory()
{
    if (runsFromWritableFolder())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/site/");
    const QString site = dataFolder() + QStringLiteral("/site");
    if (!QFileInfo::exists(site)) {
        const QString installed =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, programName + QStringLiteral("/site"),
                                   QStandardPaths::LocateDirectory);
        if (!installed.isEmpty())
            copyTree(installed, site);
    }
    return site + QLatin1Char('/');
}

QString defaultStoreDirectory(const QString& settingsFile)
{
    if (runsFromWritableFolder())
        return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/pim");
    return dataFolder() + QStringLiteral("/pim");
}

} // namespace AppPaths
