#include "platform/store/mail_text_part.h"

#include "base/byte_text.h"
#include "platform/store/html_text.h"
#include "platform/store/mime_entity.h"

#include <QTextCodec>

namespace {

// Parts nested deeper than this are not looked into.
constexpr int maximumDepth = 16;

struct Search
{
    std::optional<MailTextPart::Text> plain;
    std::optional<MailTextPart::Text> other;
};

MailTextPart::Text textOf(const MimeEntity& entity, const MimeType& type)
{
    const QByteArray charset = type.parameter("charset").trimmed().toLower();
    const QString text = MailTextPart::decode(entity.decodedBody(), charset);
    return {type.name() == "text/html" ? HtmlText::toPlainText(text) : text, charset};
}

void walk(const MimeEntity& entity, const QByteArray& defaultType, int depth, Search& search)
{
    if (search.plain || depth > maximumDepth)
        return;
    const MimeType type = entity.type(defaultType);
    const QByteArray boundary = type.parameter("boundary");
    if (type.isMultipart() && !boundary.isEmpty()) {
        const QByteArray partType = type.name() == "multipart/digest" ? "message/rfc822" : "text/plain";
        for (const QByteArray& part : MimeEntity::parts(entity.body, boundary))
            walk(MimeEntity::ofPart(part), partType, depth + 1, search);
        return;
    }
    if (type.isMessage()) {
        walk(MimeEntity::ofPart(entity.decodedBody()), "text/plain", depth + 1, search);
        return;
    }
    // A multipart entity without a boundary has no parts to find: its body is its text.
    if (type.name() == "text/plain" || type.isMultipart())
        search.plain = textOf(entity, type);
    else if (type.isText() && !search.other)
        search.other = textOf(entity, type);
}

} // namespace

namespace MailTextPart {

std::optional<Text> firstText(const QByteArray& mail)
{
    Search search;
    walk(MimeEntity::ofMail(mail), "text/plain", 0, search);
    return search.plain ? search.plain : search.other;
}

QString decode(const QByteArray& bytes, const QByteArray& charset)
{
    if (!charset.isEmpty() && charset != "us-ascii") {
        if (QTextCodec* codec = QTextCodec::codecForName(charset))
            return codec->toUnicode(bytes);
    }
    return ByteText::fromUtf8OrWindows1252(bytes);
}

} // namespace MailTextPart
