// converthexa and the request text on any bytes: everything up to the first
// "?" is kept, nothing grows, and text without escapes reads back as it came.
#include "fuzz_support.h"
#include "server/hex_decoding.h"
#include "server/request_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QByteArray decoded = converthexa(bytes);
    requireThat(decoded.size() <= bytes.size(), "converthexa made the text longer");
    const int question = bytes.indexOf('?');
    requireThat(decoded.startsWith(bytes.left(question + 1)), "converthexa changed the text before the first \"?\"");
    if (!bytes.contains('%'))
        requireThat(decoded == bytes, "converthexa changed a text without \"%\"");
    const QString text = RequestText::decoded(bytes);
    requireThat(text == RequestText::asSent(decoded), "the request text differs from its escapes resolved");
    requireThat(text.count(QLatin1Char('&')) == decoded.count('&'), "the request text moved a delimiter");
    return 0;
}
