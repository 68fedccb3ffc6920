#pragma once

#include <QString>

// Where the program keeps its files: beside the executable when its folder is
// writable (a build tree or an unpacked folder), in the XDG folders otherwise.
namespace AppPaths {

QString defaultSettingsFile();
// The page directory used when WAP_Directory is not set; ends with "/".
QString defaultPageDirectory();
// The personal-information store beside the given settings file's location.
QString defaultStoreDirectory(const QString& settingsFile);

} // namespace AppPaths
