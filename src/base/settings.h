#pragma once

#include <QString>

// The program's one settings file and the two routines that every window and
// module uses to reach it. A missing key or file reads as "blank"; secret keys
// are stored protected and read back in plain text.

inline const QString blankValue = QStringLiteral("blank");

QString ReadSetting(const QString& section, const QString& key);
void WriteSetting(const QString& section, const QString& key, const QString& value);

// The settings file in use; set once at start-up (and by tests).
QString settingsFilePath();
void setSettingsFilePath(const QString& path);
// Changes with every setting this program writes and with the settings file
// itself, so that what is derived from the settings is derived anew.
quint64 settingsGeneration();

// PIN_Code, CMD_PIN_n, POP3_Pass_n and POP3_PIN_n of the section "Main", SMTP_Pass of "Pager".
bool isSecretKey(const QString& section, const QString& key);
