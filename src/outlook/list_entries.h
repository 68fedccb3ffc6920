#pragma once

#include <QString>

#include <functional>
#include <optional>

class OutlookItem;

// The bounds of every list card: entries listed, characters of a name or
// subject, and characters of the contacts list text.
namespace ListLimits {

inline constexpr int maxEntries = 99;
inline constexpr int nameCharacters = 50;
inline constexpr int contactsTextCharacters = 2000;

} // namespace ListLimits

// The subject under which a list shows an item, or nothing for an item it leaves out.
using ListedSubject = std::function<std::optional<QString>(const OutlookItem&)>;

// The task or note list: walks the folder sorted by "[Start]" and writes one
// numbered line for each of the first 99 listed items: the link to its
// position (path "/otsk" or "/onot"), the position as its text, then the
// escaped subject cut to its first 50 characters.
void writeNumberedList(qint16 fileNumber, int folder, const QString& path, const ListedSubject& subjectOf);
