#include "server/refused_requests.h"

#include <QStringBuilder>

namespace {

const Refusal refusals[] = {
    {400, "HTTP/1.1 400 Bad Request", "400 Bad Request: the request is not HTTP", "Bad request",
     "The server could not read the request."},
    {413, "HTTP/1.1 413 Content Too Large", "413 Content Too Large: the request is larger than 64 KiB", "Too large",
     "The request is larger than the server takes (64 KiB)."},
    {414, "HTTP/1.1 414 URI Too Long", "414 URI Too Long: the request line is longer than 64 KiB", "Address too long",
     "The address is longer than the server takes (64 KiB)."},
    {501, "HTTP/1.1 501 Not Implemented", "501 Not Implemented: ", "Not implemented",
     "The server does not serve this kind of request."},
};

} // namespace

const Refusal& refusalOf(int status)
{
    for (const Refusal& refusal : refusals) {
        if (refusal.status == status)
            return refusal;
    }
    return refusals[0];
}

QString refusalReason(const HttpRequest& request)
{
    constexpr int shownMethod = 40;
    const Refusal& refusal = refusalOf(request.refusal);
    if (request.refusal != 501)
        return QString::fromLatin1(refusal.reason);
    // A POST is refused so for its body's transfer coding, any other request for its method.
    if (request.methodName == "POST")
        return QLatin1String(refusal.reason) % QLatin1String("a transfer coding other than chunked");
    return QLatin1String(refusal.reason) % QLatin1String("the method ") %
           QString::fromLatin1(request.methodName.left(shownMethod));
}
