#include "server/header_block.h"

#include "base/byte_text.h"
#include "base/plain_text.h"

QByteArray headerBlock(const char* statusLine, const QString& type, bool utf8, qint64 length)
{
    QByteArray block;
    block.reserve(192);
    block += statusLine;
    block += "\r\nContent-Type: ";
    ByteText::appendUtf8(block, type);
    if (utf8)
        block += "; charset=utf-8";
    block += "\r\nCache-Control: no-cache, must-revalidate\r\nPragma: no-cache\r\nContent-Length: ";
    const PlainText::Decimal digits(length);
    block.append(digits.data(), digits.size());
    block += "\r\nConnection: close\r\n\r\n";
    return block;
}
