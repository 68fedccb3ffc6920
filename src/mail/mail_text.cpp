#include "mail/mail_text.h"

#include "base/byte_text.h"

namespace MailText {

QString xmlSafe(QString text)
{
    for (QChar& c : text) {
        const ushort code = c.unicode();
        const bool control = code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D;
        if (control || code == 0xFFFE || code == 0xFFFF)
            c = QChar::ReplacementCharacter;
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString fromMailBytes(const QByteArray& bytes)
{
    return xmlSafe(ByteText::fromUtf8OrWindows1252(bytes));
}

} // namespace MailText
