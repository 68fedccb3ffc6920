#pragma once

#include <QString>
#include <QStringList>

namespace SettingKeys {
struct FileKey;
}

// The program's one settings file and the two routines that every window and
// module uses to reach it. A missing key or file reads as "blank"; secret keys
// are stored protected and read back in plain text.

inline const QString blankValue = QStringLiteral("blank");

QString ReadSetting(const QString& section, const QString& key);
// Writes only what changes the file: a value it already holds is not written
// again. A secret sealed with another key (one that reads as the empty text)
// is kept byte for byte until a value other than empty or "blank" replaces it.
void WriteSetting(const QString& section, const QString& key, const QString& value);
// The same for a key of the settings table, in its own section.
QString ReadSetting(const SettingKeys::FileKey& key);
void WriteSetting(const SettingKeys::FileKey& key, const QString& value);
// The stored value, or the table's default text for a missing key; a key
// whose default is blank or derived by its owner reads as "blank" then.
QString settingOrDefault(const SettingKeys::FileKey& key);

// The settings file in use; set once at start-up (and by tests).
QString settingsFilePath();
void setSettingsFilePath(const QString& path);
// Changes with every setting this program writes and with the settings file
// itself, so that what is derived from the settings is derived anew.
quint64 settingsGeneration();

// Whether the settings table marks the key secret (PIN_Code, CMD_PIN_n,
// POP3_Pass_n, POP3_PIN_n of the section "Main", SMTP_Pass of "Pager").
bool isSecretKey(const QString& section, const QString& key);
// Whether a secret key holds a protected value that this PC's key cannot open.
bool isUnreadableSecret(const QString& section, const QString& key);
bool isUnreadableSecret(const SettingKeys::FileKey& key);

// The settings file's first use in a run: removes what an interrupted write
// of this program left beside it and beside the key, protects the secrets an
// older version left in plain text, and answers what the owner must be told
// of the secrets: a key file that cannot be used, and each stored secret that
// cannot be read, with the reason.
QStringList prepareSettingsFile();
