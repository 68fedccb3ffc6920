#include "base/settings.h"

#include "base/profile_store.h"
#include "base/secret_protection.h"
#include "base/setting_keys.h"

#include <algorithm>
#include <vector>

namespace {

QString& currentPath()
{
    static QString path;
    return path;
}

quint64 generation = 0;

// A value comes back through a buffer of 255 characters.
constexpr int maxValueLength = 254;

struct SecretKey
{
    QString section;
    QString key;
};

// PIN_Code, CMD_PIN_n, POP3_Pass_n and POP3_PIN_n (n from 0 to 7) of the
// section "Main", and SMTP_Pass of the section "Pager".
const std::vector<SecretKey>& secretKeys()
{
    static const std::vector<SecretKey> keys = [] {
        using namespace SettingKeys;
        std::vector<SecretKey> all{{mainSection, pinCode}, {pagerSection, smtpPass}};
        for (int n = 0; n < numberedRows; ++n) {
            for (const NumberedKey& key : {launchPin, pop3Pass, pop3Pin})
                all.push_back({mainSection, key(n)});
        }
        return all;
    }();
    return keys;
}

// Secrets that an older version left in plain text are stored protected as
// soon as the program writes the file, so none stays readable in it.
void protectPlainSecrets(const QString& file)
{
    for (const auto& [section, key] : secretKeys()) {
        const QString stored = ProfileStore::read(file, section, key, blankValue);
        if (stored.isEmpty() || stored == blankValue || SecretProtection::isProtected(stored))
            continue;
        const QString protectedText = SecretProtection::protect(stored);
        if (!protectedText.isEmpty())
            ProfileStore::write(file, section, key, protectedText);
    }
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
    return std::any_of(secretKeys().begin(), secretKeys().end(), [&](const SecretKey& secret) {
        return secret.section.compare(section, Qt::CaseInsensitive) == 0 &&
               secret.key.compare(key, Qt::CaseInsensitive) == 0;
    });
}

QString ReadSetting(const QString& section, const QString& key)
{
    const QString stored = ProfileStore::read(currentPath(), section, key, blankValue);
    if (isSecretKey(section, key) && SecretProtection::isProtected(stored))
        return SecretProtection::unprotect(stored).left(maxValueLength);
    return stored.left(maxValueLength);
}

void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    const bool secret = isSecretKey(section, key);
    const QString stored = secret ? SecretProtection::protect(value) : value;
    // A secret that cannot be protected is not stored: the file keeps the value it had.
    if (secret && stored.isEmpty() && !value.isEmpty())
        return;
    if (ProfileStore::write(currentPath(), section, key, stored))
        protectPlainSecrets(currentPath());
    ++generation;
}
