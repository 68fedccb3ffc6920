#pragma once

#include <QString>

// Protected form of secret settings: a libsodium secret box under a per-user
// key kept in $XDG_CONFIG_HOME/quillmoor_wap/secret.key (mode 0600). The key
// is made by the first protect() when no key file exists; a key file that
// exists but holds no valid key is never replaced, so that restoring the
// right one brings every secret back.
namespace SecretProtection {

// The text that marks a protected value; anything without it is plain text.
inline constexpr const char* prefix = "qwsec1:";

// Why a protected value cannot be opened.
enum class Failure
{
    None,
    NoKeyFile,
    KeyFileUnreadable,
    KeyFileInvalid,
    OtherKey,
    Damaged
};

struct Opened
{
    QString plain;
    Failure failure = Failure::None;
};

// The protected form, or the empty text when no key can be had.
QString protect(const QString& plain);
// Plain values pass unchanged; a protected value that cannot be opened with
// this user's key gives the empty text and the reason.
Opened open(const QString& stored);
bool isProtected(const QString& stored);

// Where the key lives; tests point XDG_CONFIG_HOME at a temporary folder.
QString keyFilePath();
// The key file as a person reads it: the home folder written "~".
QString shownKeyFilePath();
// What keeps the key file from being used (it cannot be read or is no
// valid key), or the empty text when it can be used or does not exist yet.
QString keyFileProblem();
// The reason of a failure, as it ends a sentence ("it was sealed with another key").
QString failureText(Failure failure);

} // namespace SecretProtection
