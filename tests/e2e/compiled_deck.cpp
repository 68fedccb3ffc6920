#include "compiled_deck.h"

#include <QTextCodec>

namespace {

// The global tokens of WBXML 1.3; every other byte of the body is a tag.
enum Token : quint8
{
    SwitchPage = 0x00,
    End = 0x01,
    Entity = 0x02,
    InlineString = 0x03,
    Literal = 0x04,
    InlineExtension0 = 0x40,
    InlineExtension2 = 0x42,
    ProcessingInstruction = 0x43,
    TableExtension0 = 0x80,
    TableExtension2 = 0x82,
    TableString = 0x83,
    Extension0 = 0xc0,
    Extension2 = 0xc2,
    Opaque = 0xc3,
};

constexpr quint8 tagHasAttributes = 0x80;
constexpr quint8 tagHasContent = 0x40;
constexpr quint8 tagIdentity = 0x3f;

class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    CompiledDeck read()
    {
        m_deck.version = byte();
        m_deck.publicId = number();
        if (m_deck.publicId == 0)
            number();
        m_deck.charset = number();
        m_codec = QTextCodec::codecForMib(int(m_deck.charset));
        if (!m_codec)
            fail(QStringLiteral("unknown character set %1").arg(m_deck.charset));
        const quint32 tableLength = number();
        m_table = m_bytes.mid(m_position, int(tableLength));
        m_position += int(tableLength);
        body();
        return m_deck;
    }

private:
    void body()
    {
        int open = 0;
        bool sawElement = false;
        while (m_deck.error.isEmpty() && m_position < m_bytes.size()) {
            const quint8 token = byte();
            if (token == End) {
                if (--open < 0)
                    fail(QStringLiteral("END outside of any element"));
            } else if (!content(token)) {
                if ((token & tagIdentity) == Literal)
                    number();
                if (token & tagHasAttributes)
                    attributes();
                if (token & tagHasContent)
                    ++open;
                sawElement = true;
            }
        }
        if (m_deck.error.isEmpty() && (open != 0 || !sawElement))
            fail(QStringLiteral("the document ends inside an element or holds none"));
    }

    // Takes a global token of element content; false for a tag.
    bool content(quint8 token)
    {
        switch (token) {
        case SwitchPage:
            byte();
            return true;
        case Entity: {
            const uint code = number();
            m_deck.text += QString::fromUcs4(&code, 1);
            return true;
        }
        case InlineString:
            m_deck.text += m_codec->toUnicode(terminated());
            return true;
        case TableString:
            m_deck.text += m_codec->toUnicode(tableString(number()));
            return true;
        case ProcessingInstruction:
            attributes();
            return true;
        case Opaque:
            m_position += int(number());
            return true;
        default:
            break;
        }
        if (token >= InlineExtension0 && token <= InlineExtension2) {
            m_deck.text += QStringLiteral("$(") + m_codec->toUnicode(terminated()) + QLatin1Char(')');
            return true;
        }
        if (token >= TableExtension0 && token <= TableExtension2) {
            m_deck.text += QStringLiteral("$(") + m_codec->toUnicode(tableString(number())) + QLatin1Char(')');
            return true;
        }
        return token >= Extension0 && token <= Extension2;
    }

    // Skips an attribute list up to its END.
    void attributes()
    {
        while (m_deck.error.isEmpty()) {
            const quint8 token = byte();
            if (token == End)
                return;
            if (token == SwitchPage)
                byte();
            else if (token == InlineString || (token >= InlineExtension0 && token <= InlineExtension2))
                terminated();
            else if (token == Entity || token == Literal || token == TableString ||
                     (token >= TableExtension0 && token <= TableExtension2))
                number();
            else if (token == Opaque)
                m_position += int(number());
        }
    }

    quint8 byte()
    {
        if (m_position >= m_bytes.size()) {
            fail(QStringLiteral("the document ends early"));
            return End;
        }
        return quint8(m_bytes.at(m_position++));
    }

    // A multi-byte unsigned integer: seven bits a byte, high bit set on all but the last.
    quint32 number()
    {
        quint32 value = 0;
        for (int i = 0; i < 5; ++i) {
            const quint8 part = byte();
            value = (value << 7) | (part & 0x7f);
            if (!(part & 0x80))
                return value;
        }
        fail(QStringLiteral("an integer longer than 32 bits"));
        return 0;
    }

    QByteArray terminated()
    {
        const int end = m_bytes.indexOf('\0', m_position);
        if (end < 0) {
            fail(QStringLiteral("a string without its end"));
            return {};
        }
        const QByteArray text = m_bytes.mid(m_position, end - m_position);
        m_position = end + 1;
        return text;
    }

    QByteArray tableString(quint32 offset)
    {
        const int end = m_table.indexOf('\0', int(offset));
        if (int(offset) >= m_table.size() || end < 0) {
            fail(QStringLiteral("a string reference outside the string table"));
            return {};
        }
        return m_table.mid(int(offset), end - int(offset));
    }

    void fail(const QString& why)
    {
        if (m_deck.error.isEmpty())
            m_deck.error = why + QStringLiteral(" (byte %1)").arg(m_position);
        m_position = m_bytes.size();
    }

    const QByteArray& m_bytes;
    QByteArray m_table;
    QTextCodec* m_codec = nullptr;
    int m_position = 0;
    CompiledDeck m_deck;
};

} // namespace

CompiledDeck readCompiledDeck(const QByteArray& bytes)
{
    return Reader(bytes).read();
}
