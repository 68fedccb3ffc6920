#pragma once

#include <QByteArray>
#include <QString>

// The store holds the owner's mail, contacts and calendar: what the program
// creates in it is the owner's alone (folders 0700, files 0600, whatever the
// umask). Folders that the owner or a sync tool made are left as they are.
namespace StoreFileWriter {

// Writes a file of the store atomically (a temporary file in the same folder,
// then a rename), so an interrupted write leaves either no file or a whole
// one. Returns the file's path; throws a DetailedError (the path and the
// system's reason for the log, the reason alone for the phone) when it
// cannot be written.
QString write(const QString& folder, const QString& fileName, const QByteArray& contents);

// Creates the folder and each missing folder above it, 0700. False when one
// cannot be created.
bool makeFolder(const QString& path);

} // namespace StoreFileWriter
