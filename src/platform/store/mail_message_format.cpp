#include "platform/store/mail_message_format.h"

#include "base/byte_text.h"
#include "platform/store/html_text.h"
#include "platform/store/store_text.h"

#include <KCodecs>
#include <KMime/Message>

#include <QFile>
#include <QRegularExpression>

namespace {

// Heads longer than this are not messages a mailbox delivers.
constexpr qint64 maximumHead = 1024 * 1024;

QByteArray readHeadBytes(QFile& file)
{
    QByteArray head;
    while (head.size() < maximumHead && !file.atEnd()) {
        const QByteArray line = file.readLine(maximumHead);
        if (line.isEmpty() || line == "\n" || line == "\r\n")
            break;
        head += line;
    }
    return head;
}

bool beginsWithHeader(const QByteArray& head)
{
    static const QRegularExpression field(QStringLiteral("^[!-9;-~]+:"));
    return field.match(QString::fromLatin1(head.left(200))).hasMatch();
}

// The date after the last ";" of the topmost Received header.
QDateTime receivedDate(KMime::Message& message)
{
    const KMime::Headers::Base* received = message.headerByType("Received");
    if (!received)
        return {};
    const QByteArray value = received->as7BitString(false);
    const int semicolon = value.lastIndexOf(';');
    if (semicolon < 0)
        return {};
    KMime::Headers::Date date;
    date.from7BitString(value.mid(semicolon + 1).trimmed());
    return date.dateTime().toLocalTime();
}

// The first text/plain part, else the first text part of any kind.
KMime::Content* plainText(KMime::Content* content)
{
    if (content->contentType()->isPlainText() && !content->contentType()->isMultipart())
        return content;
    for (KMime::Content* child : content->contents())
        if (KMime::Content* found = plainText(child))
            return found;
    return nullptr;
}

// The text of a part: in its own charset, or, when it names none (or only
// US-ASCII, which 8-bit bytes cannot be), as UTF-8 when valid, else
// Windows-1252; an HTML part as the text it shows.
QString partText(KMime::Content& part)
{
    const QByteArray charset = part.contentType()->charset().toLower();
    const bool named = part.contentType()->hasParameter(QStringLiteral("charset")) && charset != "us-ascii";
    const QString text = named ? part.decodedText() : ByteText::fromUtf8OrWindows1252(part.decodedContent());
    return part.contentType()->isHTMLText() ? HtmlText::toPlainText(text) : text;
}

} // namespace

namespace MailMessageFormat {

std::optional<Head> readHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = readHeadBytes(file);
    if (!beginsWithHeader(head))
        return std::nullopt;
    KMime::Message message;
    message.setHead(KMime::CRLFtoLF(head));
    message.parse();
    return Head{headerText(KMime::extractHeader(message.head(), "Subject")), receivedDate(message)};
}

std::optional<QString> readBody(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readText(file.readAll());
}

QString readText(const QByteArray& bytes)
{
    KMime::Message message;
    message.setContent(KMime::CRLFtoLF(bytes));
    message.parse();
    KMime::Content* text = plainText(&message);
    if (!text)
        text = message.textContent();
    return text ? StoreText::outlookLines(partText(*text)) : QString();
}

QString headerText(const QByteArray& rawValue)
{
    return KCodecs::decodeRFC2047String(ByteText::fromUtf8OrWindows1252(rawValue));
}

} // namespace MailMessageFormat
