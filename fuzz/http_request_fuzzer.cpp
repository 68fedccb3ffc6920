// The plain reading of a request on any bytes, read at once and in two
// pieces split where the first byte says: once the reader has decided on
// the first piece, the rest changes nothing; otherwise it reads the whole
// bytes as they read at once. A complete request has a path and a body
// within the limit; a refused one one of the statuses the server answers.
#include "fuzz_support.h"
#include "server/http_request.h"

namespace {

// Small, so that inputs meet it.
constexpr int limit = 512;

bool sameRequest(const HttpRequest& a, const HttpRequest& b)
{
    return a.progress == b.progress && a.refusal == b.refusal && a.method == b.method && a.methodName == b.methodName &&
           a.path == b.path && a.accept == b.accept && a.body == b.body && a.expectsContinue == b.expectsContinue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const int split = data[0] % (bytes.size() + 1);
    const HttpRequest first = parseHttpRequest(bytes.left(split), limit);
    const HttpRequest whole = parseHttpRequest(bytes, limit);
    HttpRequestReader reader(limit);
    reader.read(bytes.left(split));
    const HttpRequest& read = reader.read(bytes);
    const bool decided = first.progress != HttpRequest::Progress::Incomplete;
    requireThat(sameRequest(read, decided ? first : whole), "the request differs with the bytes in two pieces");
    if (whole.progress == HttpRequest::Progress::Complete) {
        requireThat(!whole.path.isEmpty(), "a complete request without a path");
        requireThat(whole.body.size() <= limit, "a body beyond the limit");
        requireThat(whole.method == HttpRequest::Method::Post || whole.body.isEmpty(), "a body of a GET or HEAD");
    }
    if (whole.progress == HttpRequest::Progress::Refused)
        requireThat(whole.refusal == 400 || whole.refusal == 413 || whole.refusal == 414 || whole.refusal == 501,
                    "a refusal with a status the server does not answer");
    return 0;
}
