#pragma once

#include <QString>

// The owner's copy of the installed page directory, brought up to date with
// it at every start. A file of the installed directory that the copy lacks
// and that was never copied is copied in; an installed file that changed
// replaces the owner's copy only while that copy is still what was copied,
// so the owner's edits and removals stand. An edited file that is kept is
// logged once for each installed version. The ledger file keeps, for each
// file, the checksum of what was copied; it is written atomically.
namespace PageDirectoryCopy {

void update(const QString& installed, const QString& copy, const QString& ledgerFile);

} // namespace PageDirectoryCopy
