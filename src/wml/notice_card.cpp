#include "wml/notice_card.h"

#include "base/byte_text.h"
#include "wml/wml_framing.h"

QByteArray Wml::noticeCard(const QString& title, const QString& text)
{
    QByteArray deck;
    const auto addLine = [&deck](const QString& line) {
        ByteText::appendUtf8(deck, line);
        deck += "\r\n";
    };
    for (const LineBytes& line : prologueLines())
        deck.append(line.data(), line.size()).append("\r\n");
    addLine(inputCardOpening(WmlEscape(title)));
    for (const LineBytes& line : indentedBackLines())
        deck.append(line.data(), line.size()).append("\r\n");
    addLine(QStringLiteral(" <p>") + WmlEscape(text) + QStringLiteral("<br/>"));
    addLine(QStringLiteral(" </p></card></wml>"));
    return deck;
}
