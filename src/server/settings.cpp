#include "server/settings.h"

#include "platform/profile_store.h"
#include "platform/secret_protection.h"

#include <QStringList>

namespace {

QString& currentPath()
{
    static QString path;
    return path;
}

quint64 generation = 0;

// A value comes back through a buffer of 255 characters.
constexpr int maxValueLength = 254;

// PIN_Code, CMD_PIN_n, POP3_Pass_n and POP3_PIN_n (n from 0 to 7) of the section "Main".
const QStringList& secretKeys()
{
    static const QStringList keys = [] {
        QStringList all{QStringLiteral("PIN_Code")};
        for (int n = 0; n < 8; ++n) {
            for (const char* name : {"CMD_PIN_", "POP3_Pass_", "POP3_PIN_"})
                all << QLatin1String(name) + QString::number(n);
        }
        return all;
    }();
    return keys;
}

// Secrets that an older version left in plain text are stored protected as
// soon as the program writes the file, so none stays readable in it.
void protectPlainSecrets(const QString& file)
{
    const QString section = QStringLiteral("Main");
    for (const QString& key : secretKeys()) {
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
    return section.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0 &&
           secretKeys().contains(key, Qt::CaseInsensitive);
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
