#include "server/hex_decoding.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decoded byte of an escape starting at position i, or -1 for none.
int escapeAt(const QByteArray& text, int i)
{
    if (text.at(i) != '%' || i + 2 >= text.size())
        return -1;
    const int high = hexValue(text.at(i + 1));
    const int low = hexValue(text.at(i + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

QByteArray converthexa(const QByteArray& text)
{
    const int start = text.indexOf('?') + 1;
    QByteArray decoded = text.left(start);
    decoded.reserve(text.size());
    for (int i = start; i < text.size(); ++i) {
        const int escaped = escapeAt(text, i);
        decoded += escaped < 0 ? text.at(i) : char(escaped);
        if (escaped >= 0)
            i += 2;
    }
    return decoded;
}
