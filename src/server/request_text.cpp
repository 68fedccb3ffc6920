#include "server/request_text.h"

#include "base/byte_text.h"
#include "server/hex_decoding.h"

namespace RequestText {

QString asSent(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    int start = 0;
    for (;;) {
        const int end = bytes.indexOf('&', start);
        text += ByteText::fromUtf8OrWindows1252(bytes.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            return text;
        text += QLatin1Char('&');
        start = end + 1;
    }
}

QString decoded(const QByteArray& bytes)
{
    return asSent(converthexa(bytes));
}

} // namespace RequestText
