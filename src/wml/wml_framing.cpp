#include "wml/wml_framing.h"

#include "platform/file_table.h"

namespace Wml {

QString inputCardOpening(const QString& title)
{
    return QStringLiteral("<card id=\"ninput\" title=\"") + title + QStringLiteral("\" newcontext=\"true\">");
}

void writePlainBack(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber, QStringLiteral("<do type=\"prev\" label=\"Back\">"));
    FileTable::writeLine(fileNumber, QStringLiteral("<prev/>"));
    FileTable::writeLine(fileNumber, QStringLiteral("</do>"));
}

void writeIndentedBack(qint16 fileNumber)
{
    FileTable::writeLine(fileNumber, QStringLiteral("<do type=\"prev\" label=\"Back\">"));
    FileTable::writeLine(fileNumber, QStringLiteral("          <prev/>"));
    FileTable::writeLine(fileNumber, QStringLiteral("       </do>"));
}

} // namespace Wml

void header_standard_new(qint16 fileNumber, const QString&, const QString& title)
{
    const QString lines[] = {
        Wml::prologueXml,
        Wml::prologueDoctype,
        QString(),
        QStringLiteral("<wml>"),
        QStringLiteral("  <template>"),
        QStringLiteral("      <do type=\"prev\" label=\"Back\">"),
        QStringLiteral("         <prev/>"),
        QStringLiteral("      </do>"),
        QStringLiteral("   </template>"),
        QString(),
        QStringLiteral("<card id=\"s1b1\" title = \"") + title + QStringLiteral("\" > "),
    };
    for (const QString& line : lines)
        FileTable::writeLine(fileNumber, line);
}

void footer_standard(qint16 fileNumber, const QString& backTarget)
{
    FileTable::writeLine(fileNumber, QStringLiteral("<a href=\"") + backTarget +
                                         QStringLiteral("\">Back</a> <a href=\"/\">Main</a> "
                                                        "<a href=\"/oabt\">About</a><br/>"));
    FileTable::writeLine(fileNumber, QStringLiteral("</p></card>"));
    FileTable::writeLine(fileNumber, QStringLiteral("</wml>"));
    FileTable::close(fileNumber);
}

QString WmlEscape(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    escaped.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return escaped;
}
