#include "platform/store/vcard_text.h"

#include "base/byte_text.h"
#include "platform/store/content_lines.h"

#include <KCodecs>

#include <QByteArrayList>
#include <QRegularExpression>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";
const QString markApp = QStringLiteral("QUILLMOOR");
const QString noNameMark = QStringLiteral("NO-N");

// The physical lines of one property: its first line and those that continue
// it (folded lines, and quoted-printable soft line breaks).
using Property = QByteArrayList;

bool isQuotedPrintable(const QByteArray& head)
{
    return head.toUpper().contains("QUOTED-PRINTABLE");
}

QByteArray withoutLineEnd(const QByteArray& line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// A line that a quoted-printable soft break cannot run on to: the vCard
// reader skips blank lines, and the card's end is no part of a value.
bool continuesNothing(const QByteArray& line)
{
    const QByteArray text = withoutLineEnd(line).trimmed().toUpper();
    return text.isEmpty() || text == "END:VCARD";
}

std::vector<Property> properties(const QByteArray& file)
{
    std::vector<Property> found;
    for (const QByteArray& line : file.split('\n')) {
        const bool folded = line.startsWith(' ') || line.startsWith('\t');
        const bool softBreak = !found.empty() && isQuotedPrintable(found.back().first()) &&
                               withoutLineEnd(found.back().last()).endsWith('=') && !continuesNothing(line);
        if (!found.empty() && (folded || softBreak))
            found.back() << line;
        else
            found.push_back({line});
    }
    return found;
}

QByteArray propertyName(const QByteArray& line)
{
    int end = 0;
    while (end < line.size() && line.at(end) != ';' && line.at(end) != ':')
        ++end;
    return line.left(end).trimmed().toUpper();
}

void dropGroup(QByteArray& line)
{
    static const QRegularExpression group(QStringLiteral("^[A-Za-z0-9-]+\\.(?=[A-Za-z0-9-]+[;:])"));
    const QRegularExpressionMatch match = group.match(QString::fromLatin1(line.left(80)));
    if (match.hasMatch())
        line.remove(0, match.capturedLength());
}

// The value's bytes: the lines joined again, quoted-printable decoded.
QByteArray valueBytes(const Property& property, int colon)
{
    const bool quotedPrintable = isQuotedPrintable(property.first().left(colon));
    QByteArray value = withoutLineEnd(property.first().mid(colon + 1));
    for (int i = 1; i < property.size(); ++i) {
        if (quotedPrintable && value.endsWith('='))
            value.chop(1);
        const QByteArray line = withoutLineEnd(property.at(i));
        value += quotedPrintable && !(line.startsWith(' ') || line.startsWith('\t')) ? line : line.mid(1);
    }
    return quotedPrintable ? KCodecs::quotedPrintableDecode(value) : value;
}

// A quoted-printable soft line break that continues nothing (the card's end,
// a blank line or the end of the file follows: an export cut short) goes,
// since the vCard reader would run on past it and never stop looking.
void dropDanglingSoftBreak(Property& property)
{
    QByteArray& last = property.last();
    const bool carriageReturn = last.endsWith('\r');
    if (!isQuotedPrintable(property.first()) || !withoutLineEnd(last).endsWith('='))
        return;
    last.chop(carriageReturn ? 2 : 1);
    if (carriageReturn)
        last += '\r';
}

// A value in no character set that is not UTF-8 is named Windows-1252.
void markWindows1252(Property& property)
{
    QByteArray& head = property.first();
    const int colon = ContentLines::valueStart(head);
    if (colon < 0 || head.left(colon).toUpper().contains("CHARSET=") || ByteText::isUtf8(valueBytes(property, colon)))
        return;
    int nameEnd = head.indexOf(';');
    if (nameEnd < 0 || nameEnd > colon)
        nameEnd = colon;
    head.insert(nameEnd, ";CHARSET=windows-1252");
}

} // namespace

namespace VCardText {

QByteArray readable(const QByteArray& file)
{
    const QByteArray text = file.startsWith(byteOrderMark) ? file.mid(byteOrderMark.size()) : file;
    QByteArrayList lines;
    bool named = false;
    // A card whose quoted-printable soft line break runs on to the end of the
    // file (an export cut short) gets its end: the vCard reader would never
    // stop looking for it.
    bool brokenOpen = false;
    for (Property& property : properties(text)) {
        dropGroup(property.first());
        const QByteArray name = propertyName(property.first());
        if (name == "BEGIN")
            named = false;
        named = named || name == "N";
        if (name == "END" && !named)
            lines << "X-" + markApp.toLatin1() + '-' + noNameMark.toLatin1() + ":1\r";
        brokenOpen = name != "END" && (brokenOpen || (isQuotedPrintable(property.first()) && property.size() > 1));
        dropDanglingSoftBreak(property);
        markWindows1252(property);
        lines += property;
    }
    if (brokenOpen)
        lines << "END:VCARD\r";
    return lines.join('\n');
}

QByteArray folded(const QByteArray& line)
{
    constexpr int octets = 75;
    QByteArray out;
    int start = 0;
    while (line.size() - start > octets - (start ? 1 : 0)) {
        int end = start + octets - (start ? 1 : 0);
        // A UTF-8 continuation byte stays with the character it belongs to.
        while (end > start + 1 && (uchar(line.at(end)) & 0xC0) == 0x80)
            --end;
        out += (start ? " " : "") + line.mid(start, end - start) + "\r\n";
        start = end;
    }
    return out + (start ? " " : "") + line.mid(start) + "\r\n";
}

bool lacksName(const KContacts::Addressee& card)
{
    return !card.custom(markApp, noNameMark).isEmpty();
}

} // namespace VCardText
