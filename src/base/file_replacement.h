#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file of the program's own (the settings file, the secret key) in
// one step: the new content goes into "<name>.writing-<pid>" beside it, is
// synced, and is renamed over the file. A kill in the middle leaves that one
// file behind, named after the process that wrote it, so that a later start
// can tell it from any other file and remove it.
namespace FileReplacement {

enum class NewFile
{
    // Created as any file is, 0666 less the umask.
    FollowUmask,
    // Created 0600 whatever the umask: readable by the owner only.
    OwnerOnly
};

// Writes the file whole or not at all; a file that exists keeps its
// permissions, and a symbolic link is followed, as an editor would. False
// when the file could not be written: it is then as it was.
bool replace(const QString& path, const QByteArray& content, NewFile newFile = NewFile::FollowUmask);

// Removes what an interrupted replace() of the file left beside it: only
// files of that exact name, owned by this user, whose writing process no
// longer runs.
void removeInterruptedWrites(const QString& path);

} // namespace FileReplacement
