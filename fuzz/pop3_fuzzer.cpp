// The POP3 reader against a server on 127.0.0.1 that answers with fuzzed
// replies: the greeting, CAPA, USER, PASS, STAT, the TOP answers and QUIT each
// take the next NUL-separated part of the input (a part left out is never
// sent); a CAPA answer that lists STLS leads into a TLS handshake.
// The first byte picks the single mail (even) or the list (odd). Every deck
// must come out well-formed and the connection must be given back.
#include "fuzz_support.h"
#include "reader_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    static ReplyingServer server(false);
    if (size == 0)
        return 0;
    server.start(fuzzBytes(data + 1, size - 1).split('\0'));
    ReaderFuzzing::read(QStringLiteral("127.0.0.1:") + server.port(), data[0] & 1, QStringLiteral("1"));
    server.drop();
    return 0;
}
