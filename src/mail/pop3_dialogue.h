#pragma once

#include "mail/mailbox_dialogue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The POP3 commands and answers of one mailbox over the client connection:
// the greeting, STLS as the mailbox's security asks, USER, PASS, STAT, TOP
// and QUIT; nothing is ever deleted. A refusal, a connection that fails and
// an answer that does not come end the dialogue.
class Pop3Dialogue : public MailboxDialogue
{
public:
    // The port of POP3 over TLS from the first byte.
    static constexpr int tlsPort = 995;

    using MailboxDialogue::MailboxDialogue;

    // Connects and logs in, up to the STAT answer with the number of mails.
    Opening open(const Mailbox& mailbox) override;
    // The first `limit` mails, each by TOP with one body line.
    Listing list(const QByteArray& count, int limit) override;
    // The headers and the first `lines` body lines of the mail at a position.
    Retrieval top(const QString& position, int lines) override;
    void quit(bool waitForAnswer) override;

private:
    enum class Status
    {
        Ok,
        Refused,
        Missing
    };
    struct Answer
    {
        enum Kind
        {
            Mail,
            Refused,
            Lost
        };
        Kind kind;
        QByteArray text;
    };

    void connectTo(const Mailbox& mailbox);
    // Upgrades a plain connection with STLS as the mailbox's security asks;
    // the opening's end when that failed or the server offers no STLS that
    // the mailbox requires. A password that goes in the clear is logged once
    // per account, server and run.
    std::optional<Opening> secure(const Mailbox& mailbox);
    // Whether the server's CAPA lists STLS; nothing when the dialogue ended.
    std::optional<bool> offersStls();
    // Writes a command and reads its status line; the opening's end when the
    // command was refused, could not be written or lost the connection.
    std::optional<Opening> command(const QByteArray& text, const QString& what);
    // PASS, only where writeLogin lets it go.
    std::optional<Opening> logIn(const Mailbox& mailbox);
    Status awaitStatus(QByteArray* line);
    Answer readMultiline();
};
