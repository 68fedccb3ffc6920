#pragma once

#include <QString>

// Where the program keeps its files. It runs portable when a settings file
// or a site/ folder lies beside the executable (a build tree or an unpacked
// folder): everything then lives beside it. Otherwise it runs installed and
// uses the XDG folders of the user.
namespace AppPaths {

// Replaces the executable's folder in every decision (for tests); an empty
// text restores it.
void setProgramFolder(const QString& folder);

QString defaultSettingsFile();
// The page directory used when WAP_Directory is not set; ends with "/".
// Installed, it is the user's own copy, made on first use from the
// installed one and brought up to date with it at every call (see
// PageDirectoryCopy), its checksums kept in the state folder.
QString defaultPageDirectory();
// The personal-information store beside the given settings file's location.
QString defaultStoreDirectory(const QString& settingsFile);
// The folder of the program's own state (the ledger of sent reminders, the
// window's geometry, the page directory's copy checksums): beside the given
// settings file when portable, else $XDG_STATE_HOME/quillmoor_wap. It may not
// exist yet.
QString stateFolder(const QString& settingsFile);

} // namespace AppPaths
