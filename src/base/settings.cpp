#include "base/settings.h"

#include "base/event_log.h"
#include "base/file_replacement.h"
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

// A plain secret that an older version left, not yet protected.
bool needsSealing(const QString& stored)
{
    return !stored.isEmpty() && stored != blankValue && !SecretProtection::isProtected(stored);
}

// Secrets that an older version left in plain text are stored protected as
// soon as the program writes the file, so none stays readable in it.
void protectPlainSecrets(const QString& file)
{
    for (const auto& [section, key] : secretKeys()) {
        const QString stored = ProfileStore::read(file, section, key, blankValue);
        if (!needsSealing(stored))
            continue;
        const QString protectedText = SecretProtection::protect(stored);
        if (!protectedText.isEmpty())
            ProfileStore::write(file, section, key, protectedText);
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
    return std::any_of(secretKeys().begin(), secretKeys().end(), [&](const SecretKey& secret) {
        return secret.section.compare(section, Qt::CaseInsensitive) == 0 &&
               secret.key.compare(key, Qt::CaseInsensitive) == 0;
    });
}

QString ReadSetting(const QString& section, const QString& key)
{
    const QString stored = ProfileStore::read(currentPath(), section, key, blankValue);
    if (isSecretKey(section, key))
        return SecretProtection::open(stored).plain.left(maxValueLength);
    return stored.left(maxValueLength);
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

bool isUnreadableSecret(const QString& section, const QString& key)
{
    return isSecretKey(section, key) && openingFailure(section, key) != SecretProtection::Failure::None;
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
    for (const auto& [section, key] : secretKeys()) {
        const SecretProtection::Failure failure = openingFailure(section, key);
        if (failure != SecretProtection::Failure::None)
            problems << key + QStringLiteral(" cannot be read with this PC's key ") + keyFile + QStringLiteral(": ") +
                            SecretProtection::failureText(failure);
    }
    return problems;
}
