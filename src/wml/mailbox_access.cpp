#include "wml/mailbox_access.h"

#include "server/settings.h"

MailboxAccount ReadMailboxAccount(const QString& accountNumber)
{
    const QString section = QStringLiteral("Main");
    return {ReadSetting(section, QStringLiteral("POP3_Server_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_User_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_Pass_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_PIN_") + accountNumber)};
}

bool MailboxPinAccepted(const QString& storedPin, const QString& sentPin,
                        const std::function<bool(const QString& pin)>& mainPinAccepts)
{
    if (storedPin == blankValue || storedPin.isEmpty())
        return mainPinAccepts(sentPin);
    return sentPin == storedPin;
}
