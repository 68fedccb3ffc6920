#pragma once

#include "platform/store/mime_type.h"

#include <QByteArray>
#include <QList>

// One entity of a mail, the mail itself or one of its parts: its head and
// its body, with LF line ends. Read here rather than by KMime, whose split
// of a multipart body takes every line that begins with the delimiter for
// one (so an outer boundary "X" also cuts at "--X_alt", and a part reusing
// its parent's boundary swallows the rest).
struct MimeEntity
{
    QByteArray head;
    QByteArray body;

    // The bytes of a mail (CR LF or LF line ends): an mbox "From " line in
    // front of its head is no header and goes; a mail without the empty line
    // after its head is all head.
    static MimeEntity ofMail(const QByteArray& bytes);
    // A part as its parent's delimiters cut it: its head up to the first
    // empty line (none when it begins with one).
    static MimeEntity ofPart(const QByteArray& lfBytes);

    // A header's value, unfolded; empty when the head has none.
    QByteArray header(const QByteArray& name) const;
    MimeType type(const QByteArray& defaultType) const;
    // The body without its transfer encoding (quoted-printable, base64, uuencode).
    QByteArray decodedBody() const;

    // The parts of a multipart body: what lies between its delimiter lines,
    // each exactly "--" + boundary (the close one "--" more) with at most
    // blanks after it. A body whose close delimiter is missing (cut short)
    // ends its last part at its end.
    static QList<QByteArray> parts(const QByteArray& body, const QByteArray& boundary);
};
