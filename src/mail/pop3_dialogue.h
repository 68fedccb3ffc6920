#pragma once

#include "mail/mail_security.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ClientConnection;

// The POP3 commands and answers of one mailbox over the client connection:
// the greeting, STLS as the mailbox's security asks, USER, PASS, STAT, TOP
// and QUIT; nothing is ever deleted. A refusal, a connection that fails and
// an answer that does not come end the dialogue; what went wrong comes back
// as the lines the mailbox card shows.
class Pop3Dialogue
{
public:
    struct Mailbox
    {
        QString server;
        QString user;
        QString password;
        // The account number as the request gave it.
        QString account;
        MailSecurity security = MailSecurity::Auto;
    };
    enum class Login
    {
        NotWritten,
        Refused,
        // The connection failed or ended, or an answer did not come: nothing
        // more is written to it.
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
    // A mail asked for with TOP.
    struct Retrieval
    {
        enum Kind
        {
            Read,
            // A failed write has dropped the connection; the card says nothing of it.
            NotWritten,
            // Refused or lost: `failure` is what the card says.
            Failed
        };
        Kind kind;
        QByteArray mail;
        QString failure;
    };

    // The port of POP3 over TLS from the first byte.
    static constexpr int tlsPort = 995;

    explicit Pop3Dialogue(ClientConnection& connection);

    // Connects and logs in, up to the STAT answer with the number of mails.
    Opening open(const Mailbox& mailbox);
    // The headers and the first `lines` body lines of the mail at a position.
    Retrieval top(const QString& position, int lines);
    void quit(bool waitForAnswer);
    // Closes the connection and frees it for the next exchange.
    void finish();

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
    // "The mail server host:port offers no STLS, so ... were not sent.<br/>"
    QString noUpgradeLine() const;
    Opening lost() const;
    // "The mail server host:port refused the connection.<br/>"
    QString failureLine() const;
    Status awaitStatus(QByteArray* line);
    Answer readMultiline();

    ClientConnection& m_connection;
    ClearPasswordNotices m_clearPasswords;
};
