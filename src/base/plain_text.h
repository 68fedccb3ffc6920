#pragma once

#include <QString>

#include <charconv>

// Texts read as characters and numbers rather than UTF-16 units.
namespace PlainText {

// Unicode characters, a surrogate pair counting as one.
int characterCount(const QString& text);
// Where the character at index `at` ends: after the pair when a high and a
// low surrogate stand there, else after the unit.
int characterEnd(const QString& text, int at);
// The first count characters of the text; a surrogate pair is never split.
QString firstCharacters(const QString& text, int count);
// The leading decimal number of a text, blanks before it skipped (" 07"
// gives 7); 0 when it has none; a number too large gives the largest qint64.
qint64 leadingNumber(const QString& text);

// A number's decimal digits, formed on the stack without the locale machinery
// of QString::number (every request logs several); latin1() is valid while
// this object lives, which a temporary of a concatenation does.
class Decimal
{
public:
    explicit Decimal(qint64 number)
        : m_size(int(std::to_chars(m_digits, m_digits + sizeof m_digits, number).ptr - m_digits))
    {
    }
    QLatin1String latin1() const { return QLatin1String(m_digits, m_size); }
    const char* data() const { return m_digits; }
    int size() const { return m_size; }

private:
    char m_digits[20];
    int m_size;
};

} // namespace PlainText
