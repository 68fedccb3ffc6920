#pragma once

#include <QString>

// The bounds of every list card: entries listed, characters of a name or
// subject, and characters of the contacts list text.
namespace ListLimits {

inline constexpr int maxEntries = 99;
inline constexpr int nameCharacters = 50;
inline constexpr int contactsTextCharacters = 2000;

} // namespace ListLimits

// Writes one numbered line of the task or note list: the link to the item's
// position (path "/otsk" or "/onot"), the position as its text, then the
// escaped subject cut to its first 50 characters.
void writeNumberedEntry(qint16 fileNumber, const QString& path, int position, const QString& subject);
