#pragma once

#include <QByteArray>
#include <QMap>

// One response of an IMAP server (RFC 3501): a line, with every literal in
// it ("{n}" at a line's end, then exactly n octets) read by its length, so
// that any bytes a mail holds pass through unchanged.
struct ImapResponse
{
    // "*" for untagged data, "+" for a continuation request, else the tag of the command it ends.
    QByteArray tag;
    // OK, NO, BAD, PREAUTH or BYE in upper case when it is a status response; else empty.
    QByteArray status;
    // The data of "* 23 EXISTS" or "* 4 FETCH (...)": the number and the word in upper case;
    // the word alone for "* CAPABILITY ...". -1 and empty otherwise.
    qint64 number = -1;
    QByteArray kind;
    // What follows the status or the word, up to the line's end: the response
    // code and text of a status, the names of a CAPABILITY answer.
    QByteArray text;
    // The data items of a FETCH answer by name in upper case with its section
    // and origin ("BODY[TEXT]<0>"): strings and literals as their bytes, NIL
    // empty, lists as written.
    QMap<QByteArray, QByteArray> items;

    // The length of the complete response at the start of `bytes`; -1 while
    // it is still incomplete, tooLarge once it is longer than maxLength (no
    // answer to any command of this reader is).
    static int completeLength(const QByteArray& bytes);
    // Reads one complete response, as completeLength cut it out.
    static ImapResponse parse(const QByteArray& response);

    // The capability names of a CAPABILITY answer include `name` (any case).
    bool lists(const QByteArray& name) const;
    // The first item whose name begins with `prefix`, else empty.
    QByteArray item(const QByteArray& prefix) const;

    static constexpr int tooLarge = -2;
    static constexpr int maxLength = 16 * 1024 * 1024;
};
