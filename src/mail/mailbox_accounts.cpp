#include "mail/mailbox_accounts.h"

#include "base/app_identity.h"
#include "platform/system/message_boxes.h"
#include "base/settings.h"

namespace {
const QString mainSection = QStringLiteral("Main");
}

QString MailboxAccounts::key(int row, Field field)
{
    static const QString prefixes[fieldCount] = {QStringLiteral("POP3_Title_"), QStringLiteral("POP3_Server_"),
                                                 QStringLiteral("POP3_User_"), QStringLiteral("POP3_Pass_"),
                                                 QStringLiteral("POP3_PIN_")};
    return prefixes[field] + QString::number(row);
}

void MailboxAccounts::load()
{
    for (int row = 0; row < rowCount; ++row) {
        for (int field = Title; field <= Pin; ++field)
            store(row, Field(field), ReadSetting(mainSection, key(row, Field(field))));
    }
}

QString MailboxAccounts::shownValue(int row, Field field) const
{
    const QString stored = value(row, field);
    return isSecret(field) && stored == blankValue ? QString() : stored;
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
    WriteSetting(mainSection, key(row, field), text);
    emit changed(row, field);
}
