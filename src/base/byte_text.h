#pragma once

#include <QByteArray>
#include <QString>

// Text from bytes that name no character set of their own: a phone's request,
// an old file, a mail without a charset.
namespace ByteText {

// Whether the bytes are valid UTF-8; a sequence cut off at the end is not,
// so that no byte is ever dropped.
bool isUtf8(const QByteArray& bytes);

// The bytes as UTF-8 when they are valid UTF-8 (a sequence cut off at the
// very end is dropped), else as Windows-1252.
QString fromUtf8OrWindows1252(const QByteArray& bytes);

// The bytes as Windows-1252.
QString fromWindows1252(const QByteArray& bytes);

// Appends the text as UTF-8; text that is all ASCII is copied in place,
// without a converted copy of its own.
void appendUtf8(QByteArray& bytes, const QString& text);

} // namespace ByteText
