#include "mail/imap_response.h"

#include <QList>

namespace {

// The value of a literal's "{n}" that ends the line before `lineEnd`, or -1
// when the line ends otherwise.
qint64 literalLength(const QByteArray& bytes, int lineStart, int lineEnd)
{
    if (lineEnd <= lineStart || bytes.at(lineEnd - 1) != '}')
        return -1;
    const int open = bytes.lastIndexOf('{', lineEnd - 1);
    if (open < lineStart || lineEnd - 1 - open < 2 || lineEnd - 1 - open > 11)
        return -1;
    bool number = false;
    const qint64 length = bytes.mid(open + 1, lineEnd - 2 - open).toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

// Walks the bytes of one response.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_at >= m_bytes.size() || peek() == '\r' || peek() == '\n'; }
    char peek() const { return m_at < m_bytes.size() ? m_bytes.at(m_at) : '\0'; }
    void skipBlanks()
    {
        while (m_at < m_bytes.size() && m_bytes.at(m_at) == ' ')
            ++m_at;
    }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    // Up to the next blank or the line's end.
    QByteArray word()
    {
        const int start = m_at;
        while (!atEnd() && peek() != ' ')
            ++m_at;
        return m_bytes.mid(start, m_at - start);
    }
    // The rest of the current line, without its end.
    QByteArray rest()
    {
        const int start = m_at;
        while (!atEnd())
            ++m_at;
        return m_bytes.mid(start, m_at - start);
    }
    // A data item's name: an atom, with a section in brackets (which may
    // hold blanks and lists) and an origin in angle brackets.
    QByteArray name()
    {
        const int start = m_at;
        int depth = 0;
        while (!atEnd()) {
            const char c = peek();
            if (depth == 0 && (c == ' ' || c == '(' || c == ')'))
                break;
            if (c == '[' || c == '<')
                ++depth;
            else if ((c == ']' || c == '>') && depth > 0)
                --depth;
            ++m_at;
        }
        return m_bytes.mid(start, m_at - start).toUpper();
    }
    // A value: a quoted string, a literal, a list or an atom (NIL is empty).
    QByteArray value()
    {
        if (peek() == '"')
            return quoted();
        if (peek() == '{')
            return literal();
        if (peek() == '(')
            return list();
        const QByteArray atom = name();
        return atom == "NIL" ? QByteArray() : atom;
    }

private:
    QByteArray quoted()
    {
        QByteArray text;
        ++m_at;
        while (!atEnd() && peek() != '"') {
            if (peek() == '\\')
                ++m_at;
            if (m_at < m_bytes.size())
                text += m_bytes.at(m_at++);
        }
        take('"');
        return text;
    }
    QByteArray literal()
    {
        const int close = m_bytes.indexOf('}', m_at);
        const int lineEnd = m_bytes.indexOf('\n', m_at);
        if (close < 0 || lineEnd < 0) {
            m_at = m_bytes.size();
            return {};
        }
        const qint64 length = m_bytes.mid(m_at + 1, close - m_at - 1).toLongLong();
        const qint64 available = m_bytes.size() - (lineEnd + 1);
        const int taken = int(qBound<qint64>(0, length, available));
        const QByteArray text = m_bytes.mid(lineEnd + 1, taken);
        m_at = lineEnd + 1 + taken;
        return text;
    }
    // A list as written, strings and literals inside it included.
    QByteArray list()
    {
        const int start = m_at;
        int depth = 0;
        while (m_at < m_bytes.size()) {
            const char c = peek();
            if (c == '"' || c == '{') {
                value();
                continue;
            }
            if (c == '\r' || c == '\n')
                break;
            ++m_at;
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        return m_bytes.mid(start, m_at - start);
    }

    const QByteArray& m_bytes;
    int m_at = 0;
};

bool isNumber(const QByteArray& word)
{
    bool number = false;
    word.toLongLong(&number);
    return number && !word.isEmpty() && word.at(0) != '-' && word.at(0) != '+';
}

void readFetchItems(Reader& reader, QMap<QByteArray, QByteArray>& items)
{
    if (!reader.take('('))
        return;
    for (int guard = 0; guard < 1000; ++guard) {
        reader.skipBlanks();
        if (reader.atEnd() || reader.take(')'))
            return;
        const QByteArray name = reader.name();
        reader.skipBlanks();
        if (name.isEmpty() || reader.atEnd())
            return;
        items.insert(name, reader.value());
    }
}

} // namespace

int ImapResponse::completeLength(const QByteArray& bytes)
{
    int lineStart = 0;
    for (;;) {
        const int feed = bytes.indexOf('\n', lineStart);
        if (feed < 0)
            return bytes.size() > maxLength ? tooLarge : -1;
        const int lineEnd = feed > lineStart && bytes.at(feed - 1) == '\r' ? feed - 1 : feed;
        const qint64 literal = literalLength(bytes, lineStart, lineEnd);
        if (literal < 0)
            return feed + 1 > maxLength ? tooLarge : feed + 1;
        if (feed + 1 + literal > maxLength)
            return tooLarge;
        if (bytes.size() - (feed + 1) < literal)
            return -1;
        lineStart = feed + 1 + int(literal);
    }
}

ImapResponse ImapResponse::parse(const QByteArray& response)
{
    ImapResponse read;
    Reader reader(response);
    read.tag = reader.word();
    reader.skipBlanks();
    if (read.tag == "+") {
        read.text = reader.rest();
        return read;
    }
    QByteArray word = reader.word().toUpper();
    reader.skipBlanks();
    if (read.tag == "*" && isNumber(word)) {
        read.number = word.toLongLong();
        read.kind = reader.word().toUpper();
        reader.skipBlanks();
        if (read.kind == "FETCH")
            readFetchItems(reader, read.items);
        else
            read.text = reader.rest();
        return read;
    }
    static const QList<QByteArray> statuses = {"OK", "NO", "BAD", "PREAUTH", "BYE"};
    if (statuses.contains(word))
        read.status = word;
    else if (read.tag == "*")
        read.kind = word;
    read.text = reader.rest();
    return read;
}

bool ImapResponse::lists(const QByteArray& name) const
{
    for (const QByteArray& listed : text.split(' ')) {
        if (listed.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray ImapResponse::item(const QByteArray& prefix) const
{
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return it.value();
    }
    return {};
}
