#include "mail/mailbox_accounts.h"

#include "base/app_identity.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/message_boxes.h"

SettingKeys::FileKey MailboxAccounts::key(int row, Field field)
{
    using namespace SettingKeys;
    static constexpr NumberedKey keys[fieldCount] = {pop3Title, pop3Server, pop3User, pop3Pass, pop3Pin};
    return keys[field](row);
}

void MailboxAccounts::load()
{
    for (int row = 0; row < rowCount; ++row) {
        for (int field = Title; field <= Pin; ++field)
            store(row, Field(field), ReadSetting(key(row, Field(field))));
        m_security[row] = MailSecurityMode::ofMailbox(QString::number(row));
        emit securityChanged(row);
    }
}

void MailboxAccounts::setSecurity(int row, MailSecurity mode)
{
    m_security[row] = mode;
    WriteSetting(SettingKeys::pop3Security(row), MailSecurityMode::settingText(mode));
    emit securityChanged(row);
}

QString MailboxAccounts::shownValue(int row, Field field) const
{
    const QString stored = value(row, field);
    return isSecret(field) && stored == blankValue ? QString() : stored;
}

bool MailboxAccounts::unreadable(int row, Field field) const
{
    return isSecret(field) && isUnreadableSecret(key(row, field));
}

bool MailboxAccounts::setValue(int row, Field field, const QString& text)
{
    const bool warn = refusesBlanks(field) && text.contains(QLatin1Char(' '));
    if (warn)
        messageBoxes().show(applicationTitle, QStringLiteral("White space are not accepted"));
    store(row, field, isSecret(field) && text.isEmpty() ? blankValue : text);
    return warn;
}

void MailboxAccounts::store(int row, Field field, const QString& text)
{
    m_values[row][field] = text;
    WriteSetting(key(row, field), text);
    emit changed(row, field);
}
