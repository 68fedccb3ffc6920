#include "deck_check.h"

#include <QXmlStreamReader>

QString deckProblem(const QByteArray& deck)
{
    QXmlStreamReader xml(deck);
    QString root;
    int cards = 0;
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
    if (root != QLatin1String("wml"))
        return QStringLiteral("the root element is not <wml> but <%1>").arg(root);
    if (cards == 0)
        return QStringLiteral("the deck holds no card");
    return QString();
}
