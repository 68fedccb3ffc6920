#include "mail/mail_security.h"

#include "base/event_log.h"
#include "base/setting_keys.h"
#include "base/settings.h"

namespace {

struct ModeName
{
    MailSecurity mode;
    const char* text;
};

constexpr ModeName modeNames[] = {
    {MailSecurity::Auto, "auto"},
    {MailSecurity::Tls, "tls"},
    {MailSecurity::StartTls, "starttls"},
    {MailSecurity::None, "none"},
};

} // namespace

namespace MailSecurityMode {

MailSecurity fromSetting(const QString& text)
{
    const QString wanted = text.trimmed().toLower();
    for (const ModeName& name : modeNames) {
        if (wanted == QLatin1String(name.text))
            return name.mode;
    }
    return MailSecurity::Auto;
}

QString settingText(MailSecurity mode)
{
    for (const ModeName& name : modeNames) {
        if (name.mode == mode)
            return QLatin1String(name.text);
    }
    return QLatin1String(modeNames[0].text);
}

MailSecurity ofMailbox(const QString& accountNumber)
{
    return fromSetting(settingOrDefault(SettingKeys::pop3Security(accountNumber)));
}

bool tlsFromStart(MailSecurity mode, int port, int tlsPort)
{
    return mode == MailSecurity::Tls || (mode == MailSecurity::Auto && port == tlsPort);
}

bool asksForUpgrade(MailSecurity mode)
{
    return mode == MailSecurity::Auto || mode == MailSecurity::StartTls;
}

bool requiresUpgrade(MailSecurity mode)
{
    return mode == MailSecurity::StartTls;
}

} // namespace MailSecurityMode

void ClearPasswordNotices::note(const QString& accountNumber, const QString& server, const QString& reason)
{
    const QString key = accountNumber + QLatin1Char('|') + server;
    if (m_noted.contains(key))
        return;
    m_noted.insert(key);
    LogEvent(QStringLiteral("Mailbox %1: the password goes to %2 without encryption (%3)")
                 .arg(accountNumber, server, reason));
}
