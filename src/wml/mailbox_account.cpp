#include "wml/mailbox_account.h"

#include "base/setting_keys.h"
#include "base/settings.h"

MailboxAccount ReadMailboxAccount(const QString& accountNumber)
{
    using namespace SettingKeys;
    return {ReadSetting(mainSection, pop3Server(accountNumber)), ReadSetting(mainSection, pop3User(accountNumber)),
            ReadSetting(mainSection, pop3Pass(accountNumber)), ReadSetting(mainSection, pop3Pin(accountNumber)),
            isUnreadableSecret(mainSection, pop3Pin(accountNumber))};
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
