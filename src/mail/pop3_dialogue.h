#pragma once

#include "mail/mailbox_dialogue.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The POP3 commands and answers of one mailbox over the client connection:
// the greeting, STLS when the server offers it, USER, PASS, STAT, TOP and
// QUIT; nothing is ever deleted.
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

    void connectTo(const QString& server);
    // Upgrades a plain connection with STLS when the server's CAPA lists it;
    // the opening's end when that failed. Without STLS the password goes in
    // the clear, which the log says once per account, server and run.
    std::optional<Opening> secure(const Mailbox& mailbox);
    bool offersStls();
    // Writes a command and reads its status line; the opening's end when the
    // command was refused, could not be written or lost the connection.
    std::optional<Opening> command(const QByteArray& text, const QString& what);
    Status awaitStatus(QByteArray* line);
    Answer readMultiline();
};
