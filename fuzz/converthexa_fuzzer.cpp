// converthexa on any text: both forms decode alike, keep everything up to the
// first "?" and never make a text longer.
#include "fuzz_support.h"
#include "server/hex_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray decoded = converthexa(bytes);
    // The whole text: fromLatin1 of a QByteArray would end it at a NUL.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    const QString decodedText = converthexa(text);
    requireThat(QString::fromLatin1(decoded.constData(), decoded.size()) == decodedText,
                "the byte and text forms of converthexa differ");
    requireThat(decoded.size() <= bytes.size(), "converthexa made the text longer");
    const int question = bytes.indexOf('?');
    requireThat(decoded.startsWith(bytes.left(question + 1)), "converthexa changed the text before the first \"?\"");
    if (!bytes.contains('%'))
        requireThat(decoded == bytes, "converthexa changed a text without \"%\"");
    return 0;
}
