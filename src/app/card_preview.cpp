#include "app/card_preview.h"

#include <QPainter>
#include <QTextDocument>
#include <QXmlStreamReader>

namespace {

// The card as HTML that QTextDocument can lay out; its title goes to *title.
QString cardAsHtml(const QByteArray& deck, QString* title)
{
    QXmlStreamReader reader(deck);
    QString html;
    bool inCard = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.name().toString();
        if (reader.isStartElement()) {
            if (name == QLatin1String("wml")) {
                continue;
            } else if (name == QLatin1String("card")) {
                if (inCard)
                    break;
                inCard = true;
                *title = reader.attributes().value(QLatin1String("title")).toString();
            } else if (!inCard || name == QLatin1String("do")) {
                reader.skipCurrentElement();
            } else if (name == QLatin1String("a")) {
                html += QStringLiteral("<u style=\"color:#1a4d8f\">");
            } else if (name == QLatin1String("br")) {
                html += QStringLiteral("<br>");
            } else if (name == QLatin1String("input")) {
                html += QStringLiteral("[__________]");
            } else if (name == QLatin1String("option")) {
                html += QStringLiteral("&bull; ");
            } else if (name == QLatin1String("p")) {
                html += QStringLiteral("<p>");
            } else if (name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("u")) {
                html += QLatin1Char('<') + name + QLatin1Char('>');
            }
        } else if (reader.isEndElement() && inCard) {
            if (name == QLatin1String("a"))
                html += QStringLiteral("</u>");
            else if (name == QLatin1String("option"))
                html += QStringLiteral("<br>");
            else if (name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("u"))
                html += QStringLiteral("</") + name + QLatin1Char('>');
        } else if (reader.isCharacters() && inCard) {
            html += reader.text().toString().toHtmlEscaped();
        }
    }
    return html;
}

} // namespace

QImage renderCardPreview(const QByteArray& deck, int width, int height)
{
    QString title;
    const QString html = cardAsHtml(deck, &title);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x2f, 0x48, 0x58));
    QPainter painter(&image);
    const QRect screen(12, 12, width - 24, height - 24);
    painter.fillRect(screen, QColor(0xe8, 0xf1, 0xe4));
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(screen.adjusted(6, 4, -6, 0), Qt::AlignTop | Qt::AlignHCenter, title);
    painter.drawLine(screen.left() + 4, screen.top() + 22, screen.right() - 4, screen.top() + 22);
    QTextDocument document;
    font.setBold(false);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(screen.width() - 12);
    painter.translate(screen.left() + 6, screen.top() + 26);
    document.drawContents(&painter, QRectF(0, 0, screen.width() - 12, screen.height() - 30));
    return image;
}
