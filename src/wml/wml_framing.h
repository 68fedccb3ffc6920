#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <initializer_list>

// What every generated deck shares: the prologue, the back actions, the
// framing routines and the escaping of outside text.
namespace Wml {

inline const QByteArray prologueXml = QByteArrayLiteral("<?xml version=\"1.0\"?>");
inline const QByteArray prologueDoctype = QByteArrayLiteral(
    "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">");

// The opening line of an input or menu card.
QString inputCardOpening(const QString& title);

// The back action inside a card, plain and indented forms.
void writePlainBack(qint16 fileNumber);
void writeIndentedBack(qint16 fileNumber);

enum class BackAction
{
    Plain,
    Indented
};

// The prologue lines and "<wml>" that every generated deck begins with but
// the template deck (which has a blank line before "<wml>").
void writePrologue(qint16 fileNumber);

// The opening of a card that carries its own back action: the prologue,
// "<wml>", the input card line and the back action.
void writeInputCardOpening(qint16 fileNumber, const QString& title, BackAction back);

// One line for writeLines: a literal, or the bytes of a QByteArray that
// lives until the call returns (a temporary of the calling expression does);
// the bytes are not copied.
class LineBytes
{
public:
    LineBytes(const char* text) : m_bytes(text), m_size(int(std::strlen(text))) {}
    LineBytes(const QByteArray& bytes) : m_bytes(bytes.constData()), m_size(bytes.size()) {}
    const char* data() const { return m_bytes; }
    int size() const { return m_size; }

private:
    const char* m_bytes;
    int m_size;
};

// Writes fixed lines, each ended by CR LF.
void writeLines(qint16 fileNumber, std::initializer_list<LineBytes> lines);

// The lines of the prologue with "<wml>", and of the indented back action,
// as writePrologue and writeIndentedBack write them.
std::initializer_list<LineBytes> prologueLines();
std::initializer_list<LineBytes> indentedBackLines();

// A short answer in a template deck: the title, one paragraph line, the
// links with the Back target.
struct AnswerCard
{
    QString title;
    QString line;
    QString backTarget;
};

AnswerCard invalidPinCard(const QString& backTarget);
AnswerCard invalidDateCard(const QString& backTarget);
// What the phone gets when a page could not be completed: the reason in a
// line of its own and the links to Main.
AnswerCard errorCard(const QString& reason);

// Writes the answer into the open page file and closes it.
void writeAnswerCard(qint16 fileNumber, const AnswerCard& card);

// The wrong-PIN answer in a template deck, into the open page file, which it closes.
void writeInvalidPinCard(qint16 fileNumber, const QString& pagePath, const QString& backTarget);

// The Main and About links that close a card, alone or after a back link.
inline const QString mainAboutLinks = QStringLiteral("<a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");

} // namespace Wml

// Writes the opening of a template deck into the open page file.
void header_standard_new(qint16 fileNumber, const QString& pagePath, const QString& title);
// Writes the closing link line, ends the paragraph, card and deck, closes the file.
void footer_standard(qint16 fileNumber, const QString& backTarget);
// Escapes a text for a deck: & < > " ' and $. A character that XML does not
// allow in a document (most control characters, a lone surrogate, U+FFFE and
// U+FFFF) becomes "?", so outside text never makes a deck malformed.
QString WmlEscape(const QString& text);
