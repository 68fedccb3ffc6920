#pragma once

#include <QByteArray>
#include <QList>

// A phone's request as its bytes give it. The request ends at its first empty
// line (a POST after the body that its head announces); what follows is not
// part of it. Lines may end with CR LF or a bare LF, empty lines before the
// request line are skipped, header names match in any case.
struct HttpRequest
{
    enum class Method
    {
        Get,
        Head,
        Post
    };
    // A whole request, not yet one, or one answered at once with the status in `refusal`.
    enum class Progress
    {
        Incomplete,
        Complete,
        Refused
    };

    Progress progress = Progress::Incomplete;
    // 400 (not HTTP), 413 (larger than the limit), 414 (request line longer
    // than the limit) or 501 (a method or transfer coding not served).
    int refusal = 0;
    Method method = Method::Get;
    // The method as sent, once the request line is read.
    QByteArray methodName;
    // The path in origin form: an absolute form's scheme and authority are taken off.
    QByteArray path;
    // The values of every Accept line, joined into one list; empty without one.
    QByteArray accept;
    // The form of a POST: the bytes its Content-Length names, its chunks
    // decoded, or without either the first line behind the head.
    QByteArray body;
    // The head asks for "100 Continue" before the client sends the body.
    bool expectsContinue = false;
};

// Reads the request from all the bytes a connection has sent so far, called
// again as more arrive; what it found stays, so every byte is looked at once.
class HttpRequestReader
{
public:
    // What one request may take, its head and body together.
    static constexpr int defaultLimit = 64 * 1024;

    explicit HttpRequestReader(int limit = defaultLimit) : m_limit(limit) {}

    // The request as far as `bytes` give it; `bytes` begins with what the last call saw.
    const HttpRequest& read(const QByteArray& bytes);
    // The request as the last read left it.
    const HttpRequest& request() const { return m_request; }
    // The head is read (a POST may still wait for its body).
    bool headRead() const { return m_headEnd >= 0; }

private:
    bool readRequestLine(const QByteArray& bytes);
    bool readMethodAndPath(const QByteArray& line);
    bool readHead(const QByteArray& bytes);
    void readHeaderLines(const QByteArray& bytes);
    void takeFraming(const QList<QByteArray>& codings, qint64 length, bool lengthInvalid);
    void readBody(const QByteArray& bytes);
    void readChunks(const QByteArray& bytes);
    void readTrailer(const QByteArray& bytes, int start);
    void refuse(int status);

    int m_limit;
    HttpRequest m_request;
    // Where the request line begins (-1 until a byte of it is there) and the
    // position of its LF (-1 until it is there).
    int m_lineStart = -1;
    int m_lineEnd = -1;
    // How far the request line has been looked at, and whether its method has ended there.
    int m_scanned = 0;
    bool m_methodEnded = false;
    // The header line that the search for the head's end waits for.
    int m_headLine = -1;
    // Just behind the empty line that ends the head; -1 until it is there.
    int m_headEnd = -1;
    // The framing of a POST body.
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    // The next chunk-size line of a chunked body.
    int m_chunkAt = -1;
};

// The request that complete bytes give (the reader above for bytes that arrive in pieces).
HttpRequest parseHttpRequest(const QByteArray& bytes, int limit = HttpRequestReader::defaultLimit);
