#pragma once

#include <QString>

#include <optional>

// The INI profile functions: sections and keys matched without regard to
// case, values as raw text. Reads open the file each time; a write replaces
// one value, keeps every other line, and replaces the file atomically.
namespace ProfileStore {

// The value, or defaultValue when the file, the section or the key is missing.
QString read(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
// The value, or nothing when the file, the section or the key is missing.
std::optional<QString> find(const QString& file, const QString& section, const QString& key);
// Creates the file, the section and the key as needed. False when the file
// could not be written; the old file is then left as it was. Beside the file
// a kill can leave what FileReplacement::removeInterruptedWrites removes.
bool write(const QString& file, const QString& section, const QString& key, const QString& value);

} // namespace ProfileStore
