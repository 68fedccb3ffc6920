#pragma once

#include <QString>

// What a phone's path may name in the page directory.

// A path holding "..", ":", "\" or a control character: never looked up.
bool isUnsafePhonePath(const QString& path);
// A static path as the phone sent it, one character a byte, with its percent
// escapes resolved on the bytes; bytes that are not valid UTF-8 are read as
// Windows-1252 and given as UTF-8, the encoding of the file names. Every
// check of a static path runs on this form.
QString decodedStaticPath(const QString& requestPath);
// The file of a path under the page directory: the directory text, one "/",
// the path without its leading "/"; the path's characters are the bytes of
// the file name.
QString pageDirectoryFile(const QString& directory, const QString& path);
