#pragma once

#include "wml/mailbox_pages.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClientConnection;
class WapServer;

// The phone's reader of remote POP3 mailboxes. Each call holds one whole
// dialogue over the client connection (USER, PASS, STAT, TOP, QUIT; nothing is
// ever deleted) and answers with one deck in the page file, written complete
// once the dialogue is over and only while the asking phone is still there.
class Pop3Reader : public MailboxPages
{
public:
    Pop3Reader(ClientConnection& connection, WapServer& server);

    // The list deck: the count, then sender and subject of the first 50 mails with their links.
    void get_pop3(const RequestContext& request, const QString& server, const QString& user, const QString& password,
                  const QString& pagePath, const QString& account) override;
    // The deck of the mail at a position: sender, subject and the start of its text.
    void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                       const QString& password, const QString& pagePath, const QString& account,
                       const QString& position) override;

    static constexpr int listLimit = 50;
    // The port of POP3 over TLS from the first byte.
    static constexpr int tlsPort = 995;
    // The body lines asked for a shown mail, and the characters its card line keeps.
    static constexpr int textLines = 150;
    static constexpr int textLimit = 1950;

private:
    struct Mailbox
    {
        QString server;
        QString user;
        QString password;
        // The account number as the request gave it.
        QString account;
    };
    enum class Login
    {
        NotWritten,
        Refused,
        // The connection failed or ended: nothing more is written to it.
        Lost,
        StatNotWritten,
        Ready
    };
    struct Opening
    {
        Login result;
        QByteArray count;
        // What the card says about a refusal or a lost connection.
        QStringList lines;
    };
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

    // Answers an account that is not set up; true when the request is answered.
    bool answeredAtOnce(const Mailbox& mailbox, const QString& pagePath);
    // Takes the client connection for this request, or answers that it is busy.
    bool takeConnection(const QString& pagePath);
    void connectTo(const QString& server);
    Opening openMailbox(const Mailbox& mailbox);
    // Upgrades a plain connection with STLS when the server's CAPA lists it;
    // the opening's end when that failed. Without STLS the password goes in
    // the clear, which the log says once per account, server and run.
    std::optional<Opening> secure(const Mailbox& mailbox);
    bool offersStls();
    // Writes a command and reads its status line; the opening's end when the
    // command was refused, could not be written or lost the connection.
    std::optional<Opening> command(const QByteArray& text, const QString& what);
    Opening lost() const;
    // "The mail server host:port refused the connection.<br/>"
    QString failureLine() const;
    Status awaitStatus(QByteArray* line);
    Answer readMultiline();
    void listMails(const QByteArray& count, const QString& account, const QString& pin, QStringList& deck);
    void showMail(const QString& position, const QByteArray& count, QStringList& deck);
    void quit(bool waitForAnswer);
    void finish();
    QString linkPin(const QString& account) const;
    void deliver(const RequestContext& request, const QString& pagePath, const QStringList& lines) const;

    ClientConnection& m_connection;
    WapServer& m_server;
    // "account|host:port" of the accounts whose password went in the clear in this run.
    QSet<QString> m_clearPasswords;
};
