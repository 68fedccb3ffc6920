#include "server/settings.h"

#include "platform/profile_store.h"
#include "platform/secret_protection.h"

#include <QRegularExpression>

namespace {

QString& currentPath()
{
    static QString path;
    return path;
}

// A value comes back through a buffer of 255 characters.
constexpr int maxValueLength = 254;

} // namespace

QString settingsFilePath()
{
    return currentPath();
}

void setSettingsFilePath(const QString& path)
{
    currentPath() = path;
}

bool isSecretKey(const QString& section, const QString& key)
{
    static const QRegularExpression secret(QStringLiteral("^(PIN_Code|CMD_PIN_[0-7]|POP3_Pass_[0-7]|POP3_PIN_[0-7])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return section.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0 && secret.match(key).hasMatch();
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
    const QString stored = isSecretKey(section, key) ? SecretProtection::protect(value) : value;
    ProfileStore::write(currentPath(), section, key, stored);
}
