#include "wml/mailbox_account.h"

#include "base/settings.h"

MailboxAccount ReadMailboxAccount(const QString& accountNumber)
{
    const QString section = QStringLiteral("Main");
    return {ReadSetting(section, QStringLiteral("POP3_Server_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_User_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_Pass_") + accountNumber),
            ReadSetting(section, QStringLiteral("POP3_PIN_") + accountNumber)};
}

bool MailboxHasOwnPin(const QString& storedPin)
{
    return storedPin != blankValue && !storedPin.isEmpty();
}

QString MailboxOpeningPin(const QString& storedPin, const QString& mainPin)
{
    return MailboxHasOwnPin(storedPin) ? storedPin : mainPin;
}

bool MailboxPinAccepted(const QString& storedPin, const QString& sentPin, const QString& mainPin,
                        const std::function<bool(const QString& expected, const QString& given)>& check)
{
    return check(MailboxOpeningPin(storedPin, mainPin), sentPin);
}
