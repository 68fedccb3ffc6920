#pragma once

#include <QByteArray>
#include <QString>

// What the mailbox card shows of one mail of a TOP answer (the headers and
// the first lines of the body, dot-stuffing already taken out), read as the
// store reads its inbox: the sender of the From header (SenderText), the
// decoded subject and the mail's text. Every text is safe for XML.
struct Pop3Message
{
    QString sender;
    QString subject;
    // The text/plain part, else the text of the HTML part; CR LF line ends,
    // none at the end.
    QString text;
    // The server's line limit may have cut the text short.
    bool cutByServer = false;

    // The sender and the subject only (a list entry).
    static Pop3Message readHead(const QByteArray& mail);
    // Everything; `bodyLines` is the number of body lines the server was asked for.
    static Pop3Message read(const QByteArray& mail, int bodyLines);
};
