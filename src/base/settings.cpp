#include "base/settings.h"

#include "base/event_log.h"
#include "base/file_replacement.h"
#include "base/profile_store.h"
#include "base/secret_protection.h"
#include "base/setting_keys.h"

namespace {

QString& currentPath()
{
    static QString path;
    return path;
}

quint64 generation = 0;

// A value comes back through a buffer of 255 characters.
constexpr int maxValueLength = 254;

const QList<SettingKeys::FileKey>& allSecretKeys()
{
    static const QList<SettingKeys::FileKey> keys = SettingKeys::secretKeys();
    return keys;
}

// A plain secret that an older version left, not yet protected.
bool needsSealing(const QString& stored)
{
    return !stored.isEmpty() && stored != blankValue && !SecretProtection::isProtected(stored);
}

// Secrets that an older version left in plain text are stored protected as
// soon as the program writes the file, so none stays readable in it.
void protectPlainSecrets(const QString& file)
{
    for (const SettingKeys::FileKey& key : allSecretKeys()) {
        const QString stored = ProfileStore::read(file, key.section(), key.name, blankValue);
        if (!needsSealing(stored))
            continue;
        const QString protectedText = SecretProtection::protect(stored);
        if (!protectedText.isEmpty())
            ProfileStore::write(file, key.section(), key.name, protectedText);
    }
}

// Whether writing the value would change neither what the key reads as nor
// how the file keeps it. A secret that cannot be opened reads as the empty
// text (or "blank" for the boxes that show it so); writing that back is no
// change either, so only a real edit replaces what another key sealed.
bool changesNothing(const std::optional<QString>& stored, bool secret, const QString& value)
{
    if (!stored)
        return false;
    if (!secret)
        return *stored == value;
    if (needsSealing(*stored))
        return false;
    const SecretProtection::Opened opened = SecretProtection::open(*stored);
    if (opened.failure != SecretProtection::Failure::None)
        return value.isEmpty() || value == blankValue;
    return opened.plain == value;
}

// Why the stored value of a secret key cannot be opened; None when it can,
// or when it is plain text or missing.
SecretProtection::Failure openingFailure(const QString& section, const QString& key)
{
    return SecretProtection::open(ProfileStore::read(currentPath(), section, key, blankValue)).failure;
}

} // namespace

QString settingsFilePath()
{
    return currentPath();
}

void setSettingsFilePath(const QString& path)
{
    currentPath() = path;
    ++generation;
}

quint64 settingsGeneration()
{
    return generation;
}

bool isSecretKey(const QString& section, const QString& key)
{
    const SettingKeys::Row* row = SettingKeys::rowOfKey(section, key);
    return row && row->isSecret();
}

QString ReadSetting(const QString& section, const QString& key)
{
    const QString stored = ProfileStore::read(currentPath(), section, key, blankValue);
    if (isSecretKey(section, key))
        return SecretProtection::open(stored).plain.left(maxValueLength);
    return stored.left(maxValueLength);
}

QString ReadSetting(const SettingKeys::FileKey& key)
{
    return ReadSetting(key.section(), key.name);
}

QString settingOrDefault(const SettingKeys::FileKey& key)
{
    const QString stored = ReadSetting(key);
    const SettingKeys::Default& fallback = key.row->fallback;
    if (stored != blankValue || fallback.kind != SettingKeys::Default::Value)
        return stored;
    return QLatin1String(fallback.text);
}

void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    const bool secret = isSecretKey(section, key);
    if (changesNothing(ProfileStore::find(currentPath(), section, key), secret, value))
        return;
    const QString stored = secret ? SecretProtection::protect(value) : value;
    // A secret that cannot be protected is not stored: the file keeps the value it had.
    if (secret && stored.isEmpty() && !value.isEmpty()) {
        LogEvent(key + QStringLiteral(" is not stored: this PC's key ") + SecretProtection::shownKeyFilePath() +
                 QStringLiteral(" cannot be used or made"));
        return;
    }
    if (ProfileStore::write(currentPath(), section, key, stored))
        protectPlainSecrets(currentPath());
    ++generation;
}

void WriteSetting(const SettingKeys::FileKey& key, const QString& value)
{
    WriteSetting(key.section(), key.name, value);
}

bool isUnreadableSecret(const QString& section, const QString& key)
{
    return isSecretKey(section, key) && openingFailure(section, key) != SecretProtection::Failure::None;
}

bool isUnreadableSecret(const SettingKeys::FileKey& key)
{
    return isUnreadableSecret(key.section(), key.name);
}

QStringList prepareSettingsFile()
{
    FileReplacement::removeInterruptedWrites(currentPath());
    FileReplacement::removeInterruptedWrites(SecretProtection::keyFilePath());
    protectPlainSecrets(currentPath());
    QStringList problems;
    const QString keyProblem = SecretProtection::keyFileProblem();
    const QString keyFile = SecretProtection::shownKeyFilePath();
    if (!keyProblem.isEmpty())
        problems << QStringLiteral("No secret can be read or stored with this PC's key ") + keyFile +
                        QStringLiteral(": ") + keyProblem + QStringLiteral("; the file is kept as it is");
    for (const SettingKeys::FileKey& key : allSecretKeys()) {
        const SecretProtection::Failure failure = openingFailure(key.section(), key.name);
        if (failure != SecretProtection::Failure::None)
            problems << key.name + QStringLiteral(" cannot be read with this PC's key ") + keyFile +
                            QStringLiteral(": ") + SecretProtection::failureText(failure);
    }
    return problems;
}
