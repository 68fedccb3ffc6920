#include "deck_check.h"

#include "base/byte_text.h"

#include <QXmlStreamReader>

namespace {

// Reads the whole text; its first element's name and the number of cards.
QString readXml(const QByteArray& text, QString& root, int& cards)
{
    if (!ByteText::isUtf8(text))
        return QStringLiteral("not UTF-8");
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty())
            root = xml.name().toString();
        if (xml.name() == QLatin1String("card"))
            ++cards;
    }
    if (xml.hasError())
        return QStringLiteral("not well-formed at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return QString();
}

} // namespace

QString xmlProblem(const QByteArray& text)
{
    QString root;
    int cards = 0;
    return readXml(text, root, cards);
}

QString deckProblem(const QByteArray& deck)
{
    QString root;
    int cards = 0;
    const QString problem = readXml(deck, root, cards);
    if (!problem.isEmpty())
        return problem;
    if (root != QLatin1String("wml"))
        return QStringLiteral("the root element is not <wml> but <%1>").arg(root);
    if (cards == 0)
        return QStringLiteral("the deck holds no card");
    return QString();
}
