#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>

// How the connection of a remote mailbox is secured, POP3 and IMAP alike: the
// setting POP3_Security_n of its row.
enum class MailSecurity
{
    // "auto", the default: TLS from the first byte on the protocol's TLS port
    // (995, 993), else the upgrade (STLS, STARTTLS) when the server offers
    // it, else the plain dialogue, which the log notes.
    Auto,
    // "tls": TLS from the first byte, on any port.
    Tls,
    // "starttls": the upgrade is required; a server that does not offer it
    // gets neither user name nor password.
    StartTls,
    // "none": the plain dialogue, never an upgrade.
    None,
};
Q_DECLARE_METATYPE(MailSecurity)

namespace MailSecurityMode {

// The mode a setting names, in any case and with blanks around it; anything
// else ("blank" for a missing key among it) is Auto.
MailSecurity fromSetting(const QString& text);
// The setting's text of a mode: "auto", "tls", "starttls", "none".
QString settingText(MailSecurity mode);
// The mode of a mailbox row (its number as the request or the window gives it).
MailSecurity ofMailbox(const QString& accountNumber);

// Whether the connection speaks TLS from its first byte: always under Tls, on
// the protocol's TLS port under Auto.
bool tlsFromStart(MailSecurity mode, int port, int tlsPort);
// Whether a plain connection asks the server for its upgrade (Auto, StartTls).
bool asksForUpgrade(MailSecurity mode);
// Whether a server that offers no upgrade is refused the login (StartTls).
bool requiresUpgrade(MailSecurity mode);

} // namespace MailSecurityMode

// The log line that a mailbox's password goes to its server in the clear,
// written once per mailbox and server in a run.
class ClearPasswordNotices
{
public:
    // `reason` ends the line in brackets: "the server offers no STLS".
    void note(const QString& accountNumber, const QString& server, const QString& reason);

private:
    QSet<QString> m_noted;
};
