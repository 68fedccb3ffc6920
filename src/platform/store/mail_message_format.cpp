#include "platform/store/mail_message_format.h"

#include "base/byte_text.h"
#include "platform/store/mail_text_part.h"
#include "platform/store/mime_entity.h"
#include "platform/store/store_text.h"

#include <KCodecs>
#include <KMime/Headers>

#include <QFile>
#include <QRegularExpression>

namespace {

// Heads longer than this are not messages a mailbox delivers.
constexpr qint64 maximumHead = 1024 * 1024;

// The head of a message file (with an mbox "From " line in front, which
// ofMail drops); `complete` tells whether it ended before the limit.
QByteArray readHeadBytes(QFile& file, bool* complete)
{
    QByteArray head;
    *complete = true;
    while (!file.atEnd()) {
        if (head.size() >= maximumHead) {
            *complete = false;
            break;
        }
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
QDateTime receivedDate(const MimeEntity& message)
{
    const QByteArray value = message.header("Received");
    const int semicolon = value.lastIndexOf(';');
    if (semicolon < 0)
        return {};
    KMime::Headers::Date date;
    date.from7BitString(value.mid(semicolon + 1).trimmed());
    return date.dateTime().toLocalTime();
}

} // namespace

namespace MailMessageFormat {

std::optional<Head> readHead(const QString& path, QString* whyNot)
{
    const auto fail = [whyNot](const QString& why) {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it cannot be opened (%1)").arg(file.errorString()));
    bool complete = true;
    const MimeEntity message = MimeEntity::ofMail(readHeadBytes(file, &complete));
    if (!complete)
        return fail(QStringLiteral("its head is longer than %1 bytes").arg(maximumHead));
    if (!beginsWithHeader(message.head))
        return fail(QStringLiteral("it does not begin with a header line"));
    const QByteArray subject = message.header("Subject");
    // Only a subject in raw 8-bit bytes that are no UTF-8 needs the charset of the text.
    QByteArray charset;
    if (!ByteText::isUtf8(subject)) {
        file.seek(0);
        charset = textCharset(file.readAll());
    }
    return Head{headerText(subject, charset), receivedDate(message)};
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
    const std::optional<MailTextPart::Text> text = MailTextPart::firstText(bytes);
    return text ? shownText(text->text) : QString();
}

QString shownText(QString text)
{
    // The line ends at the very end only close the text's last line: they show nothing.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return StoreText::outlookLines(text);
}

QString headerText(const QByteArray& rawValue, const QByteArray& textCharset)
{
    const bool asUtf8 = textCharset.isEmpty() || ByteText::isUtf8(rawValue);
    const QString text =
        asUtf8 ? ByteText::fromUtf8OrWindows1252(rawValue) : MailTextPart::decode(rawValue, textCharset);
    return KCodecs::decodeRFC2047String(text);
}

QByteArray textCharset(const QByteArray& message)
{
    const std::optional<MailTextPart::Text> text = MailTextPart::firstText(message);
    return text ? text->charset : QByteArray();
}

} // namespace MailMessageFormat
