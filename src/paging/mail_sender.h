#pragma once

#include <QString>

// One e-mail of the paging server: the fields of the paging window at the
// moment of sending, and the text built by the caller.
struct MailMessage
{
    QString server; // "host" or "host:port"
    // The SMTP login; an empty user means none.
    QString user;
    QString password;
    QString from;
    QString to;
    QString subject;
    QString body; // lines separated by CR, LF or CR LF
};

struct MailResult
{
    enum Outcome
    {
        Sent,     // the server accepted the message
        Failed,   // not sent, and trying again cannot help (a 5xx reply, a wrong setting); `failure` says why
        TryLater, // not sent for now (a 4xx reply, no connection, no reply); `failure` says why
        Busy      // the mail connection is in use: nothing was tried
    };
    Outcome outcome = Failed;
    QString failure;
};

// Delivers the paging server's mail. One mail at a time goes over the
// program's single client connection, which the POP3 reader shares.
class MailSender
{
public:
    virtual ~MailSender() = default;
    // The client connection is in use by another exchange.
    virtual bool isBusy() const = 0;
    // One complete exchange; blocks the caller while the event loop runs.
    virtual MailResult send(const MailMessage& mail) = 0;
};
