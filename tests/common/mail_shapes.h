#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// Mails of shapes that mail programs and delivery agents write and that a
// reader must still show (tests/mail/fixtures/shapes), each with what its
// card shows: the sender, the subject and the text (LF line ends).
struct MailShape
{
    QString file;
    QString sender;
    QString subject;
    QString text;
};

inline const std::vector<MailShape>& mailShapes()
{
    static const std::vector<MailShape> shapes = {
        // An outer boundary that is the start of an inner one, as PHP mailers write them.
        {QStringLiteral("boundary_prefix.eml"), QStringLiteral("noreply@shop.example"),
         QStringLiteral("Your order 4711"), QStringLiteral("Test")},
        // A nested part that uses its parent's boundary again.
        {QStringLiteral("boundary_reused.eml"), QStringLiteral("ole@post.example"), QStringLiteral("Reused boundary"),
         QStringLiteral("Test caf\u00e9")},
        // multipart/signed with RFC 2231 parameters, quoted, as mutt writes them.
        {QStringLiteral("signed_rfc2231.eml"), QStringLiteral("anne@lists.example"),
         QStringLiteral("Re: Limiting the load"), QStringLiteral("Nice load \u2013 part one")},
        // A digest whose parts are messages without a Content-Type of their own.
        {QStringLiteral("digest.eml"), QStringLiteral("list-request@lists.example"),
         QStringLiteral("Garden digest, Vol 3 #12"), QStringLiteral("First message of the digest")},
        // A subject in raw Big5 bytes; the text declares Big5.
        {QStringLiteral("big5_subject.eml"), QStringLiteral("lin@mail.example.tw"), QStringLiteral("\u6e2c\u8a66 Big5"),
         QStringLiteral("\u9019\u662f\u4e00\u5c01\u6e2c\u8a66\u90f5\u4ef6")},
        {QStringLiteral("quoted_local_part.eml"), QStringLiteral("\"Big Bug bb\"@bug.com"),
         QStringLiteral("Quoted local part"), QStringLiteral("Hello from a quoted local part")},
        // A bounce from the null sender.
        {QStringLiteral("null_sender.eml"), QStringLiteral("MAILER DAEMON <>"),
         QStringLiteral("Delivery Status Notification (Failure)"),
         QStringLiteral("This is an automatically generated Delivery Status Notification.")},
        // An mbox "From " line in front, as getmail, fetchmail's mda and procmail deliver.
        {QStringLiteral("mbox_from_line.eml"), QStringLiteral("mia@example.org"), QStringLiteral("Fetched by getmail"),
         QStringLiteral("Delivered with its mbox line")},
        // No empty line after the head: all of it is head.
        {QStringLiteral("no_blank_line.eml"), QStringLiteral("aperson@dom.example"),
         QStringLiteral("No blank line after the head"), QString()},
    };
    return shapes;
}

inline QByteArray mailShapeBytes(const QString& file)
{
    QFile shape(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/mail/fixtures/shapes/") + file);
    shape.open(QIODevice::ReadOnly);
    return shape.readAll();
}
