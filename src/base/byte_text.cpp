#include "base/byte_text.h"

#include <QTextCodec>

namespace ByteText {

namespace {

QString utf8(const QByteArray& bytes, bool* valid)
{
    static QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    *valid = state.invalidChars == 0 && state.remainingChars == 0;
    return text;
}

} // namespace

bool isUtf8(const QByteArray& bytes)
{
    bool valid = false;
    utf8(bytes, &valid);
    return valid;
}

QString fromUtf8OrWindows1252(const QByteArray& bytes)
{
    bool valid = false;
    const QString text = utf8(bytes, &valid);
    return valid ? text : fromWindows1252(bytes);
}

QString fromWindows1252(const QByteArray& bytes)
{
    static QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    return codec->toUnicode(bytes);
}

void appendUtf8(QByteArray& bytes, const QString& text)
{
    const ushort* in = text.utf16();
    const int count = text.size();
    ushort seen = 0;
    for (int i = 0; i < count; ++i)
        seen |= in[i];
    if (seen >= 0x80) {
        bytes += text.toUtf8();
        return;
    }
    const int start = bytes.size();
    bytes.resize(start + count);
    char* out = bytes.data() + start;
    for (int i = 0; i < count; ++i)
        out[i] = char(in[i]);
}

} // namespace ByteText
