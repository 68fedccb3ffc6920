#include "server/http_request.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// A character of a method or a header name (a token of RFC 9110).
bool isTokenCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <typename Test> bool consistsOf(const QByteArray& text, Test test)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

// "HTTP/" digit "." digit.
bool isHttpVersion(const QByteArray& text)
{
    return text.size() == 8 && text.startsWith("HTTP/") && isDigit(text[5]) && text[6] == '.' && isDigit(text[7]);
}

// A URI scheme: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(const QByteArray& text)
{
    const auto schemeCharacter = [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '.';
    };
    return consistsOf(text, schemeCharacter) && !isDigit(text[0]) && text[0] != '+' && text[0] != '-' && text[0] != '.';
}

// The target a proxy's client sends in absolute form (scheme "://" authority
// path) as the path alone; a target in any other form is kept as sent.
QByteArray originForm(const QByteArray& target)
{
    const int separator = target.indexOf("://");
    if (separator <= 0 || !isScheme(target.left(separator)))
        return target;
    int pathStart = separator + 3;
    while (pathStart < target.size() && target[pathStart] != '/' && target[pathStart] != '?')
        ++pathStart;
    const QByteArray path = target.mid(pathStart);
    return path.startsWith('/') ? path : '/' + path;
}

// The line from `start` to the LF at `end`, without that LF and the CR before it.
QByteArray lineAt(const QByteArray& bytes, int start, int end)
{
    const int length = end > start && bytes[end - 1] == '\r' ? end - 1 - start : end - start;
    return bytes.mid(start, length);
}

// Behind the line break (LF, or CR LF) at `at`: the position after it; 0
// while the bytes end before it is whole; -1 when something else stands there.
int lineBreakEnd(const QByteArray& bytes, int at)
{
    if (at >= bytes.size())
        return 0;
    if (bytes[at] == '\n')
        return at + 1;
    if (bytes[at] != '\r')
        return -1;
    if (at + 1 >= bytes.size())
        return 0;
    return bytes[at + 1] == '\n' ? at + 2 : -1;
}

// Walks the lines from `lineStart` on to the first empty one (LF alone or CR
// LF) and returns the position behind it; -1 while it has not arrived,
// `lineStart` then naming the line it waits for.
int emptyLineEnd(const QByteArray& bytes, int& lineStart)
{
    for (;;) {
        const int end = lineBreakEnd(bytes, lineStart);
        if (end > 0)
            return end;
        const int lineFeed = bytes.indexOf('\n', lineStart);
        if (lineFeed < 0)
            return -1;
        lineStart = lineFeed + 1;
    }
}

// The decimal value of a Content-Length, or -1 when it is not one.
qint64 lengthValue(const QByteArray& text)
{
    // More digits than this are beyond any limit: still a length, and too large.
    constexpr int digits = 15;
    if (!consistsOf(text, isDigit))
        return -1;
    return text.size() > digits ? std::numeric_limits<qint64>::max() : text.toLongLong();
}

// The coding names of Transfer-Encoding values, in order, in lower case.
void addCodings(QList<QByteArray>& codings, const QByteArray& value)
{
    for (const QByteArray& coding : value.split(',')) {
        const QByteArray name = coding.trimmed().toLower();
        if (!name.isEmpty())
            codings.append(name);
    }
}

} // namespace

const HttpRequest& HttpRequestReader::read(const QByteArray& bytes)
{
    if (m_request.progress != HttpRequest::Progress::Incomplete)
        return m_request;
    if (!readRequestLine(bytes) || !readHead(bytes))
        return m_request;
    if (m_request.method != HttpRequest::Method::Post) {
        m_request.progress = HttpRequest::Progress::Complete;
        return m_request;
    }
    if (m_chunked)
        readChunks(bytes);
    else
        readBody(bytes);
    return m_request;
}

void HttpRequestReader::refuse(int status)
{
    m_request.progress = HttpRequest::Progress::Refused;
    m_request.refusal = status;
}

// Skips the empty lines in front of the request line, checks its method as it
// arrives and reads it whole once its LF is there.
bool HttpRequestReader::readRequestLine(const QByteArray& bytes)
{
    if (m_lineEnd >= 0)
        return true;
    if (m_lineStart < 0) {
        int end = 0;
        while ((end = lineBreakEnd(bytes, m_scanned)) > 0)
            m_scanned = end;
        if (end == 0) {
            if (bytes.size() > m_limit)
                refuse(414);
            return false;
        }
        m_lineStart = m_scanned;
    }
    for (; m_scanned < bytes.size(); ++m_scanned) {
        const char c = bytes[m_scanned];
        if (c == '\n') {
            m_lineEnd = m_scanned;
            break;
        }
        // Bytes that cannot begin a request (a TLS handshake) are refused at once.
        if (m_methodEnded)
            continue;
        if (c == ' ' && m_scanned > m_lineStart) {
            m_methodEnded = true;
        } else if (!isTokenCharacter(c)) {
            refuse(400);
            return false;
        }
    }
    if (m_lineEnd < 0 ? bytes.size() > m_limit : m_lineEnd > m_limit) {
        refuse(414);
        return false;
    }
    return m_lineEnd >= 0 && readMethodAndPath(lineAt(bytes, m_lineStart, m_lineEnd));
}

// The request line: method, target and version, each after one blank.
bool HttpRequestReader::readMethodAndPath(const QByteArray& line)
{
    const int firstBlank = line.indexOf(' ');
    const int secondBlank = line.indexOf(' ', firstBlank + 1);
    m_request.methodName = line.left(firstBlank);
    if (secondBlank <= firstBlank + 1 || !isHttpVersion(line.mid(secondBlank + 1))) {
        refuse(400);
        return false;
    }
    m_request.path = originForm(line.mid(firstBlank + 1, secondBlank - firstBlank - 1));
    if (m_request.methodName == "GET") {
        m_request.method = HttpRequest::Method::Get;
    } else if (m_request.methodName == "HEAD") {
        m_request.method = HttpRequest::Method::Head;
    } else if (m_request.methodName == "POST") {
        m_request.method = HttpRequest::Method::Post;
    } else {
        refuse(501);
        return false;
    }
    return true;
}

// Finds the empty line that ends the head, then reads its lines once.
bool HttpRequestReader::readHead(const QByteArray& bytes)
{
    if (m_headEnd >= 0)
        return true;
    if (m_headLine < 0)
        m_headLine = m_lineEnd + 1;
    m_headEnd = emptyLineEnd(bytes, m_headLine);
    if (m_headEnd < 0 ? bytes.size() > m_limit : m_headEnd > m_limit) {
        refuse(413);
        return false;
    }
    if (m_headEnd < 0)
        return false;
    readHeaderLines(bytes);
    return m_request.progress == HttpRequest::Progress::Incomplete;
}

// Header names match in any case, with or without blanks after the colon;
// a line that is no "name: value" is ignored.
void HttpRequestReader::readHeaderLines(const QByteArray& bytes)
{
    QList<QByteArray> codings;
    qint64 length = -1;
    bool lengthInvalid = false;
    for (int start = m_lineEnd + 1; start < m_headEnd;) {
        const int lineFeed = bytes.indexOf('\n', start);
        const QByteArray line = lineAt(bytes, start, lineFeed);
        start = lineFeed + 1;
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.compare("accept", Qt::CaseInsensitive) == 0) {
            if (!m_request.accept.isEmpty() && !value.isEmpty())
                m_request.accept += ", ";
            m_request.accept += value;
        } else if (name.compare("expect", Qt::CaseInsensitive) == 0) {
            m_request.expectsContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            addCodings(codings, value);
        } else if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            const qint64 announced = lengthValue(value);
            lengthInvalid |= announced < 0 || (length >= 0 && announced != length);
            length = announced;
        }
    }
    if (m_request.method == HttpRequest::Method::Post)
        takeFraming(codings, length, lengthInvalid);
}

// A body with a transfer coding is chunked or cannot be read; a length that
// is no number, or two lengths that differ, leave the body's end unknown.
void HttpRequestReader::takeFraming(const QList<QByteArray>& codings, qint64 length, bool lengthInvalid)
{
    if (!codings.isEmpty()) {
        if (codings.last() != "chunked")
            refuse(400);
        else if (codings.size() > 1)
            refuse(501);
        m_chunked = true;
        return;
    }
    if (lengthInvalid)
        refuse(400);
    else if (length > m_limit - m_headEnd)
        refuse(413);
    m_contentLength = length;
}

void HttpRequestReader::readBody(const QByteArray& bytes)
{
    if (m_contentLength >= 0) {
        if (bytes.size() - m_headEnd < m_contentLength)
            return;
        m_request.body = bytes.mid(m_headEnd, int(m_contentLength));
    } else {
        // Without a length, the first line behind the head (what some old clients send).
        const int lineFeed = bytes.indexOf('\n', m_headEnd);
        if ((lineFeed < 0 ? bytes.size() : lineFeed) > m_limit) {
            refuse(413);
            return;
        }
        m_request.body = lineFeed < 0 ? bytes.mid(m_headEnd) : lineAt(bytes, m_headEnd, lineFeed);
    }
    m_request.progress = HttpRequest::Progress::Complete;
}

// Each chunk: its size in hexadecimal (extensions after ";" ignored), a line
// break, its bytes, a line break; a chunk of size 0 and the trailer lines up
// to an empty line end the body.
void HttpRequestReader::readChunks(const QByteArray& bytes)
{
    constexpr int sizeDigits = 7;
    if (m_chunkAt < 0)
        m_chunkAt = m_headEnd;
    while (m_request.progress == HttpRequest::Progress::Incomplete) {
        const int lineFeed = bytes.indexOf('\n', m_chunkAt);
        if (lineFeed < 0) {
            if (bytes.size() > m_limit)
                refuse(413);
            return;
        }
        QByteArray sizeText = lineAt(bytes, m_chunkAt, lineFeed);
        const int extension = sizeText.indexOf(';');
        sizeText = (extension < 0 ? sizeText : sizeText.left(extension)).trimmed();
        if (!consistsOf(sizeText, isHexDigit)) {
            refuse(400);
            return;
        }
        const qint64 size = sizeText.size() > sizeDigits ? qint64(m_limit) + 1 : sizeText.toLongLong(nullptr, 16);
        const int dataStart = lineFeed + 1;
        if (size > m_limit - dataStart) {
            refuse(413);
            return;
        }
        if (size == 0) {
            readTrailer(bytes, dataStart);
            return;
        }
        const int next = lineBreakEnd(bytes, dataStart + int(size));
        if (next == 0)
            return;
        if (next < 0) {
            refuse(400);
            return;
        }
        m_request.body += bytes.mid(dataStart, int(size));
        m_chunkAt = next;
    }
}

void HttpRequestReader::readTrailer(const QByteArray& bytes, int start)
{
    int line = start;
    if (emptyLineEnd(bytes, line) >= 0)
        m_request.progress = HttpRequest::Progress::Complete;
    else if (bytes.size() > m_limit)
        refuse(413);
}

HttpRequest parseHttpRequest(const QByteArray& bytes, int limit)
{
    HttpRequestReader reader(limit);
    return reader.read(bytes);
}
