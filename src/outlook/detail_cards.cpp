#include "base/plain_text.h"
#include "outlook/item_formatters.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "outlook/outlook_text.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <functional>
#include <optional>

namespace {

// What the handler passes when the request had no query.
const QString noParameters = QStringLiteral("  ");

template <class Kind> std::function<QString(const OutlookItem&)> formatterOf(QString (*format)(const Kind&))
{
    return [format](const OutlookItem& item) {
        const Kind* typed = item.as<Kind>();
        return typed ? format(*typed) : QString();
    };
}

QString closingLinks(const QString& backTarget, const QString& backLabel, const QString& separator)
{
    return QStringLiteral("<a href=\"") + backTarget + QStringLiteral("\">") + backLabel + QStringLiteral("</a>") +
           separator + Wml::mainAboutLinks;
}

} // namespace

struct OutlookBridge::DetailCard
{
    int folder;
    QString sortKey;
    QString title;
    std::optional<QString> heading;
    std::function<QString(const OutlookItem&)> format;
    QString noParametersLine;
    QString closing;
};

// The deck of one item: the card opening, the heading, the formatted item at
// the position that the index names (none for 0, a text that is no number, or
// a position past the end), and the closing links.
void OutlookBridge::writeDetailCard(const DetailCard& card, const QString& index, const QString& pagePath)
{
    PageFile page(pagePath);
    page.writePrologue();
    page.writeLine(QStringLiteral("<card id=\"s1b1\" title=\"") + card.title + QStringLiteral("\">"));
    page.writeLine(QStringLiteral("<do type=\"prev\" label=\"Back\">"));
    page.writeLine(QStringLiteral("<prev/>"));
    page.writeLine(QStringLiteral("</do><p>"));
    if (card.heading)
        page.writeLine(*card.heading);
    Items items = OpenOutlookItems(card.folder, card.sortKey);
    const qint64 wanted = PlainText::leadingNumber(index);
    int position = 0;
    for (ItemRef item = items.GetFirst(); item && position < wanted; item = items.GetNext()) {
        if (++position == wanted)
            page.writeLine(card.format(*item));
    }
    if (index == noParameters)
        page.writeLine(card.noParametersLine);
    page.writeLine(card.closing);
    page.writeLine(QStringLiteral("</p></card>"));
    page.writeLine(QStringLiteral("</wml>"));
    page.close();
}

void OutlookBridge::Get_ocon(const QString& index, const QString&, const QString& pagePath)
{
    writeDetailCard({olFolderContacts, OutlookAccess::startKey, QStringLiteral("Online Contacts"),
                     QStringLiteral("Contact detail:<br/>"), formatterOf(&FormatContactCard),
                     QStringLiteral("no parameters sent<br/>"),
                     closingLinks(QStringLiteral("/ocon"), QStringLiteral("Back"), QStringLiteral(" "))},
                    index, pagePath);
}

void OutlookBridge::Get_oeml(const QString& index, const QString&, const QString& pagePath)
{
    writeDetailCard({olFolderInbox, OutlookAccess::receivedTimeKey, QStringLiteral("Zorbel E-mails"), QString(),
                     FormatMailCard, QStringLiteral("no parameters sent"),
                     closingLinks(QStringLiteral("/oeml"), QStringLiteral("Back"), QStringLiteral(" "))},
                    index, pagePath);
}

void OutlookBridge::Get_otsk(const QString& index, const QString&, const QString& pagePath)
{
    writeDetailCard({olFolderTasks, OutlookAccess::startKey, QStringLiteral("Zorbel Tasks"), std::nullopt,
                     formatterOf(&FormatTaskCard), QStringLiteral("no parameters sent"),
                     closingLinks(QStringLiteral("/otsk"), QStringLiteral("back"), QStringLiteral(" / "))},
                    index, pagePath);
}

// The index comes from the request, so the heading carries it escaped.
void OutlookBridge::Get_onot(const QString& index, const QString&, const QString& pagePath)
{
    writeDetailCard({olFolderNotes, OutlookAccess::startKey, QStringLiteral("Zorbel Notes"),
                     QStringLiteral("Note ID ") + WmlEscape(index) + QStringLiteral(":<br/>"),
                     formatterOf(&FormatNoteCard), QStringLiteral("no parameters sent"),
                     closingLinks(QStringLiteral("/onot"), QStringLiteral("back"), QStringLiteral(" / "))},
                    index, pagePath);
}
