#pragma once

#include "mail/mail_security.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ClientConnection;

// The dialogue with the server of one remote mailbox over the client
// connection, whichever protocol it speaks (Pop3Dialogue, ImapDialogue): it
// logs in, tells how many mails there are, gives the heads of the mails the
// list shows and the start of one mail, and ends. It reads only: nothing on
// the server is deleted or marked. What went wrong comes back as the lines
// the mailbox card shows.
class MailboxDialogue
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
        // The command asking for the number of mails could not be written.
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
    // One mail, or the head of one.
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
        // The mail was cut by its size before the lines asked for ended: its card marks the cut.
        bool cutShort = false;
    };
    // The heads (headers) of the mails of the list, by number, in the order shown.
    struct Listing
    {
        struct Head
        {
            QString number;
            QByteArray mail;
        };
        QList<Head> heads;
        // How the listing ended: Read when every head came.
        Retrieval::Kind end = Retrieval::Read;
        QString failure;
    };

    explicit MailboxDialogue(ClientConnection& connection) : m_connection(connection) {}
    virtual ~MailboxDialogue() = default;
    MailboxDialogue(const MailboxDialogue&) = delete;
    MailboxDialogue& operator=(const MailboxDialogue&) = delete;

    // Connects and logs in, up to the number of mails.
    virtual Opening open(const Mailbox& mailbox) = 0;
    // The heads of at most `limit` of the `count` mails.
    virtual Listing list(const QByteArray& count, int limit) = 0;
    // The headers and the first `lines` body lines of the mail at a position.
    virtual Retrieval top(const QString& position, int lines) = 0;
    virtual void quit(bool waitForAnswer) = 0;
    // Closes the connection and frees it for the next exchange.
    void finish();

    // "The mail server refused PASS: reason<br/>" (the reason as the server gave it, if any).
    static QString refusalLine(const QString& what, const QByteArray& reason);

protected:
    // "The mail server host:port refused the connection.<br/>": why nothing (more) came.
    virtual QString failureLine() const;
    // "The mail server host:port " and what it did, as a card line.
    QString serverLine(const QString& what) const;
    // "The mail server host:port offers no STLS, so the user name and password were not sent.<br/>"
    QString noUpgradeLine(const QString& upgrade) const;
    // Logs once per account, server and run that the password goes in the
    // clear: the security is none, or the server offers no `upgrade`.
    void noteClearPassword(const Mailbox& mailbox, const QString& upgrade);
    Opening lost() const { return {Login::Lost, {}, {failureLine()}}; }

    ClientConnection& m_connection;

private:
    ClearPasswordNotices m_clearPasswords;
};
