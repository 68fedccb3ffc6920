#pragma once

#include "mail/imap_dialogue.h"
#include "mail/pop3_dialogue.h"
#include "mail/shown_mail.h"
#include "wml/mailbox_pages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ClientConnection;
class WapServer;

// The phone's reader of remote mailboxes, POP3 maildrops and IMAP folders
// alike (the server setting says which, MailboxLocation). Each call holds one
// whole dialogue over the client connection (log in, count, read, log out;
// nothing on the server is deleted or marked) and answers with one deck in
// the page file, written complete once the dialogue is over and only while
// the asking phone is still there. Both protocols give the same cards.
//
// Where its parts are (src/mail):
//   pop3_reader.cpp     the two routines and the list and mail they gather
//   mailbox_access.cpp  the account's settings, the client connection taken
//                       for a request, the asking phone's slot
//   mailbox_dialogue.*  what both dialogues give the reader (MailboxDialogue)
//   pop3_dialogue.*     the POP3 commands and answers (class Pop3Dialogue)
//   imap_dialogue.*     the IMAP commands (ImapDialogue), imap_response.* their answers
//   mailbox_location.*  which protocol a server setting names, and where
//   shown_mail.*        the reading of one mail for its card
//   mailbox_decks.*     the cards and deck lines written
class Pop3Reader : public MailboxPages
{
public:
    Pop3Reader(ClientConnection& connection, WapServer& server);

    // The list deck: the count, then sender and subject of 50 mails with their
    // links: the first 50 of a POP3 maildrop, the last 50 of an IMAP folder.
    void get_pop3(const RequestContext& request, const QString& server, const QString& user, const QString& password,
                  const QString& pagePath, const QString& account) override;
    // The deck of the mail at a position: sender, subject and the start of its text.
    void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                       const QString& password, const QString& pagePath, const QString& account,
                       const QString& position) override;

    static constexpr int listLimit = 50;

private:
    using Mailbox = MailboxDialogue::Mailbox;
    using Login = MailboxDialogue::Login;
    using Opening = MailboxDialogue::Opening;

    // The account as the dialogue takes it: its values trimmed, and its security setting.
    static Mailbox mailboxOf(const QString& server, const QString& user, const QString& password,
                             const QString& account);
    // Answers an account that is not set up; true when the request is answered.
    bool answeredAtOnce(const Mailbox& mailbox, const QString& pagePath);
    // Takes the client connection for this request, or answers that it is busy.
    bool takeConnection(const QString& pagePath);
    // The dialogue of the protocol the mailbox's server setting names.
    MailboxDialogue& dialogueFor(const Mailbox& mailbox);
    void listMails(MailboxDialogue& dialogue, const QByteArray& count, const QString& account, const QString& pin,
                   QStringList& deck);
    void showMail(MailboxDialogue& dialogue, const QString& position, const QByteArray& count, QStringList& deck);
    QString linkPin(const QString& account) const;
    void deliver(const RequestContext& request, const QString& pagePath, const QStringList& lines) const;

    ClientConnection& m_connection;
    WapServer& m_server;
    Pop3Dialogue m_pop3;
    ImapDialogue m_imap;
};
