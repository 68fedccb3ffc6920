#include "server/hex_decoding.h"

namespace {

int hexValue(uint c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// The decoded code of an escape starting at position i, or -1 for none.
template <typename Code> int escapeAt(int i, int size, Code codeAt)
{
    if (codeAt(i) != '%' || i + 2 >= size)
        return -1;
    const int high = hexValue(codeAt(i + 1));
    const int low = hexValue(codeAt(i + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

QString converthexa(const QString& text)
{
    const int start = text.indexOf(QLatin1Char('?')) + 1;
    QString decoded = text.left(start);
    auto codeAt = [&text](int i) { return uint(text.at(i).unicode()); };
    for (int i = start; i < text.size(); ++i) {
        const int escaped = escapeAt(i, text.size(), codeAt);
        decoded += escaped < 0 ? text.at(i) : QChar(escaped);
        if (escaped >= 0)
            i += 2;
    }
    return decoded;
}

QByteArray converthexa(const QByteArray& text)
{
    const int start = text.indexOf('?') + 1;
    QByteArray decoded = text.left(start);
    auto codeAt = [&text](int i) { return uint(uchar(text.at(i))); };
    for (int i = start; i < text.size(); ++i) {
        const int escaped = escapeAt(i, text.size(), codeAt);
        decoded += escaped < 0 ? text.at(i) : char(escaped);
        if (escaped >= 0)
            i += 2;
    }
    return decoded;
}
