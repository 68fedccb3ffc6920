#include "wml/wml_framing.h"

#include "platform/system/file_table.h"

#include <QStringBuilder>

namespace Wml {

QString inputCardOpening(const QString& title)
{
    return QLatin1String("<card id=\"ninput\" title=\"") % title % QLatin1String("\" newcontext=\"true\">");
}

void writePlainBack(qint16 fileNumber)
{
    writeLines(fileNumber, {"<do type=\"prev\" label=\"Back\">", "<prev/>", "</do>"});
}

std::initializer_list<LineBytes> indentedBackLines()
{
    static const std::initializer_list<LineBytes> lines = {"<do type=\"prev\" label=\"Back\">", "          <prev/>",
                                                           "       </do>"};
    return lines;
}

std::initializer_list<LineBytes> prologueLines()
{
    static const std::initializer_list<LineBytes> lines = {prologueXml, prologueDoctype, "<wml>"};
    return lines;
}

void writeIndentedBack(qint16 fileNumber)
{
    writeLines(fileNumber, indentedBackLines());
}

void writePrologue(qint16 fileNumber)
{
    writeLines(fileNumber, prologueLines());
}

void writeInputCardOpening(qint16 fileNumber, const QString& title, BackAction back)
{
    writePrologue(fileNumber);
    FileTable::writeLine(fileNumber, inputCardOpening(title));
    if (back == BackAction::Plain)
        writePlainBack(fileNumber);
    else
        writeIndentedBack(fileNumber);
}

void writeLines(qint16 fileNumber, std::initializer_list<LineBytes> lines)
{
    for (const LineBytes& line : lines)
        FileTable::writeLine(fileNumber, line.data(), line.size());
}

AnswerCard invalidPinCard(const QString& backTarget)
{
    return {QStringLiteral("Invalid PIN"), QStringLiteral("<p>Invalid PIN code.<br/>"), backTarget};
}

AnswerCard invalidDateCard(const QString& backTarget)
{
    return {QStringLiteral("Invalid date/time"), QStringLiteral("<p>Invalid date/time.<br/>"), backTarget};
}

AnswerCard errorCard(const QString& reason)
{
    return {QStringLiteral("Error"),
            QStringLiteral("<p>The page could not be completed: ") + WmlEscape(reason) + QStringLiteral("<br/>"),
            QString()};
}

void writeAnswerCard(qint16 fileNumber, const AnswerCard& card)
{
    header_standard_new(fileNumber, QString(), card.title);
    FileTable::writeLine(fileNumber, card.line);
    if (!card.backTarget.isEmpty()) {
        footer_standard(fileNumber, card.backTarget);
        return;
    }
    writeLines(fileNumber, {mainAboutLinks.toUtf8(), "</p></card>", "</wml>"});
    FileTable::close(fileNumber);
}

void writeInvalidPinCard(qint16 fileNumber, const QString&, const QString& backTarget)
{
    writeAnswerCard(fileNumber, invalidPinCard(backTarget));
}

} // namespace Wml

namespace {

// The characters of XML 1.0: tab, line feed, carriage return, and
// U+0020 to U+FFFD but the surrogates, then the supplementary planes.
bool isXmlCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

QString withXmlCharactersOnly(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (int at = 0; at < text.size(); ++at) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            kept += unit;
            kept += text.at(++at);
        } else {
            kept += isXmlCharacter(unit.unicode()) ? unit : QLatin1Char('?');
        }
    }
    return kept;
}

} // namespace

void header_standard_new(qint16 fileNumber, const QString&, const QString& title)
{
    Wml::writeLines(fileNumber, {Wml::prologueXml, Wml::prologueDoctype, "", "<wml>", "  <template>",
                                 "      <do type=\"prev\" label=\"Back\">", "         <prev/>", "      </do>",
                                 "   </template>", ""});
    FileTable::writeLine(fileNumber, QLatin1String("<card id=\"s1b1\" title = \"") % title % QLatin1String("\" > "));
}

void footer_standard(qint16 fileNumber, const QString& backTarget)
{
    FileTable::writeLine(fileNumber, QStringLiteral("<a href=\"") + backTarget + QStringLiteral("\">Back</a> ") +
                                         Wml::mainAboutLinks);
    FileTable::writeLine(fileNumber, QStringLiteral("</p></card>"));
    FileTable::writeLine(fileNumber, QStringLiteral("</wml>"));
    FileTable::close(fileNumber);
}

QString WmlEscape(const QString& text)
{
    QString escaped = withXmlCharactersOnly(text);
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    escaped.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return escaped;
}
