#include "platform/byte_text.h"

#include <QTextCodec>

namespace ByteText {

QString fromUtf8OrWindows1252(const QByteArray& bytes)
{
    static QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 ? text : fromWindows1252(bytes);
}

QString fromWindows1252(const QByteArray& bytes)
{
    static QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    return codec->toUnicode(bytes);
}

} // namespace ByteText
