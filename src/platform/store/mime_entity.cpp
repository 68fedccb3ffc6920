#include "platform/store/mime_entity.h"

#include <KCodecs>
#include <KMime/Util>

namespace {

// The kind of a line against a boundary: none, a delimiter, the close delimiter.
enum class Delimiter
{
    None,
    Part,
    Close
};

Delimiter delimiterKind(const QByteArray& body, int lineStart, int lineEnd, const QByteArray& delimiter)
{
    if (lineEnd - lineStart < delimiter.size() || body.mid(lineStart, delimiter.size()) != delimiter)
        return Delimiter::None;
    int at = lineStart + delimiter.size();
    Delimiter kind = Delimiter::Part;
    if (at + 2 <= lineEnd && body.mid(at, 2) == "--") {
        kind = Delimiter::Close;
        at += 2;
    }
    for (; at < lineEnd; ++at) {
        const char c = body.at(at);
        if (c != ' ' && c != '\t' && c != '\r')
            return Delimiter::None;
    }
    return kind;
}

} // namespace

MimeEntity MimeEntity::ofMail(const QByteArray& bytes)
{
    QByteArray mail = KMime::CRLFtoLF(bytes);
    if (mail.startsWith("From ")) {
        const int end = mail.indexOf('\n');
        mail = end < 0 ? QByteArray() : mail.mid(end + 1);
    }
    return ofPart(mail);
}

MimeEntity MimeEntity::ofPart(const QByteArray& lfBytes)
{
    if (lfBytes.startsWith('\n'))
        return {QByteArray(), lfBytes.mid(1)};
    const int end = lfBytes.indexOf("\n\n");
    if (end < 0)
        return {lfBytes, QByteArray()};
    return {lfBytes.left(end + 1), lfBytes.mid(end + 2)};
}

QByteArray MimeEntity::header(const QByteArray& name) const
{
    return KMime::extractHeader(head, name);
}

MimeType MimeEntity::type(const QByteArray& defaultType) const
{
    return MimeType::parse(header("Content-Type"), defaultType);
}

QByteArray MimeEntity::decodedBody() const
{
    const QByteArray encoding = header("Content-Transfer-Encoding").trimmed().toLower();
    if (encoding == "quoted-printable")
        return KCodecs::quotedPrintableDecode(body);
    if (encoding == "base64")
        return QByteArray::fromBase64(body);
    if (encoding == "x-uuencode" || encoding == "uuencode" || encoding == "x-uue")
        return KCodecs::uudecode(body);
    return body;
}

QList<QByteArray> MimeEntity::parts(const QByteArray& body, const QByteArray& boundary)
{
    const QByteArray delimiter = "--" + boundary;
    QList<QByteArray> found;
    int partStart = -1;
    for (int lineStart = 0; lineStart <= body.size();) {
        int lineEnd = body.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = body.size();
        const Delimiter kind = delimiterKind(body, lineStart, lineEnd, delimiter);
        if (kind != Delimiter::None) {
            // The line break before a delimiter belongs to the delimiter.
            if (partStart >= 0)
                found << body.mid(partStart, qMax(0, lineStart - 1 - partStart));
            if (kind == Delimiter::Close)
                return found;
            partStart = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
    }
    if (partStart >= 0 && partStart <= body.size())
        found << body.mid(partStart);
    return found;
}
