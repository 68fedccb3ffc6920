#pragma once

#include "mail/imap_response.h"
#include "mail/mail_security.h"
#include "mail/mailbox_dialogue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct MailboxLocation;

// The IMAP commands and answers of one folder over the client connection
// (RFC 3501): the greeting, CAPABILITY, STARTTLS, AUTHENTICATE PLAIN or
// LOGIN, EXAMINE, FETCH and LOGOUT, each with a tag of its own and read to
// its tagged end, literals by their length. The folder is opened read-only
// and mails are read with BODY.PEEK, so nothing on the server changes (not
// even the \Seen flag). Once a wait has failed, the server has said BYE or
// the connection has ended, nothing more is written.
class ImapDialogue : public MailboxDialogue
{
public:
    using MailboxDialogue::MailboxDialogue;

    // Connects, logs in and opens the folder, up to the number of its mails (EXISTS).
    Opening open(const Mailbox& mailbox) override;
    // The headers that the list shows of the last `limit` mails, oldest first, in one FETCH.
    Listing list(const QByteArray& count, int limit) override;
    // The header and the first `lines` lines of the text of a mail, as POP3's TOP gives them.
    Retrieval top(const QString& position, int lines) override;
    void quit(bool waitForAnswer) override;

protected:
    QString failureLine() const override;

    // The most of a mail's text asked for: the lines of a shown mail at the
    // longest a line may be (RFC 5322: 998 characters and CR LF).
    static constexpr int textOctets = 150 * 1000;

private:
    struct Answer
    {
        enum Kind
        {
            Ok,
            // NO, BAD or BYE: `text` is the server's reason.
            Refused,
            // The wait failed or the connection ended.
            Lost,
            NotWritten
        };
        Kind kind;
        QByteArray text;
        // The untagged data that came with it.
        QList<ImapResponse> data;
    };

    void connectTo(const MailboxLocation& location, MailSecurity security);
    // Writes a command in pieces (each one after the server's "+" for the
    // literal or the exchange the piece before it ends with) and reads every
    // response up to the tagged one that ends it. A `login` carries the
    // password: it goes only where ClientConnection::writeLogin lets it.
    Answer command(const QList<QByteArray>& pieces, bool login = false);
    // The next complete response; none when it did not come (the dialogue is then over).
    std::optional<ImapResponse> nextResponse();
    // Where the opening ends when a command did not succeed.
    Opening ended(const Answer& answer, const QString& what);
    // What the card says of a command that did not succeed.
    QString failure(const Answer& answer, const QString& what) const;
    // CAPABILITY, and STARTTLS as the mailbox's security asks; the opening's
    // end when that failed or the server offers no STARTTLS the mailbox requires.
    std::optional<Opening> secure(const Mailbox& mailbox);
    // AUTHENTICATE PLAIN, else LOGIN; a password that goes in the clear is
    // logged once per account, server and run.
    std::optional<Opening> logIn(const Mailbox& mailbox);
    Opening examine(const QString& folder);
    // CAPABILITY, whose names it keeps.
    Answer readCapabilities();

    // Nothing more is written: a wait failed, the server said BYE or the connection ended.
    bool over() const;

    int m_tag = 0;
    bool m_over = false;
    // An answer grew beyond what any answer of this dialogue can be.
    bool m_tooLarge = false;
    ImapResponse m_capabilities;
};
