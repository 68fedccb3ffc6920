#pragma once

#include "mail/mail_server_address.h"

#include <QString>

// Which protocol a mailbox's server setting asks for, and where it points.
// "imap://host[:port][/folder]" and "imaps://host[:port][/folder]" name a
// folder on an IMAP server (ports 143 and 993, the folder INBOX unless
// named; imaps speaks TLS from the first byte); any other text is a POP3
// server, "host" or "host:port" as MailServerAddress reads it.
struct MailboxLocation
{
    enum Protocol
    {
        Pop3,
        Imap
    };

    Protocol protocol = Pop3;
    MailServerAddress address;
    // The scheme was imaps.
    bool imaps = false;
    // The IMAP folder as written (the server gets it in modified UTF-7).
    QString folder;

    static MailboxLocation parse(const QString& setting);

    static constexpr int imapPort = 143;
    static constexpr int imapsPort = 993;
};
