#pragma once

#include <QString>

// Protected form of secret settings: a libsodium secret box under a per-user
// key kept in $XDG_CONFIG_HOME/quillmoor_wap/secret.key (mode 0600).
namespace SecretProtection {

// The text that marks a protected value; anything without it is plain text.
inline constexpr const char* prefix = "qwsec1:";

QString protect(const QString& plain);
// Plain values pass unchanged; a protected value that cannot be opened with
// this user's key gives the empty text.
QString unprotect(const QString& stored);
bool isProtected(const QString& stored);
// Where the key lives; tests point XDG_CONFIG_HOME at a temporary folder.
QString keyFilePath();

} // namespace SecretProtection
