#pragma once

#include <QByteArray>
#include <QString>

// What a phone gets of a deck that a WAP gateway compiled to binary WML
// (WBXML): the document header and the text of its elements in document
// order, decoded in the character set the document declares.
struct CompiledDeck
{
    // Empty when the bytes are one whole WBXML document.
    QString error;
    int version = 0;
    // 4 is WML 1.1.
    quint32 publicId = 0;
    // The IANA number of the character set: 106 is UTF-8, 4 ISO-8859-1.
    quint32 charset = 0;
    QString text;
};

CompiledDeck readCompiledDeck(const QByteArray& bytes);
