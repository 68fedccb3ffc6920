// The four cards that show an Outlook list: contacts found by their letters,
// unread e-mails, open tasks and notes.

#include "platform/system/file_table.h"
#include "wml/card_lines.h"
#include "wml/handler_values.h"
#include "wml/wml_pages.h"

void WmlPages::writeListCard(const QString& pageFile, Opening opening, const QString& title, const QByteArray& heading,
                             const std::function<void(ItemPages& items, qint16 fileNumber)>& list)
{
    writeCard(pageFile, opening, title, [&](qint16 file, const QString&) {
        FileTable::writeLine(file, heading);
        list(items(), file);
        Wml::writeLines(file,
                        {Wml::mainAboutLinks.toUtf8(), CardLines::paragraphEnd, "    </card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_ocon_mainB(qint16, const QString& pageFile, const QString& parameters)
{
    const QString letters = HandlerValues::searchLetters(parameters);
    writeCard(pageFile, Opening::PlainBack, QStringLiteral("Zorbel Contacts"), [&](qint16 file, const QString&) {
        FileTable::writeLine(file,
                             QByteArrayLiteral(" <p><img alt=\"\" localsrc=\"phone2\" src=\"\"/><i>Contacts</i><br/>"));
        items().WriteContactList(file, letters);
        Wml::writeLines(file, {QByteArrayLiteral("<a href=\"/ocon\">back</a> ") + Wml::mainAboutLinks.toUtf8(),
                               " </p></card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_oeml_main(qint16, const QString& pageFile)
{
    writeListCard(pageFile, Opening::IndentedBack, QStringLiteral("Zorbel E-mails"),
                  " <p><img alt=\"\" localsrc=\"envelope2\" src=\"\"/><i>New E-Mail</i><br/>",
                  [](ItemPages& items, qint16 file) { items.WriteUnreadMailList(file); });
}

void WmlPages::Get_otsk_main(qint16, const QString& pageFile)
{
    writeListCard(pageFile, Opening::IndentedBack, QStringLiteral("Zorbel tasks"), " <p>",
                  [](ItemPages& items, qint16 file) { items.WriteTaskList(file); });
}

void WmlPages::Get_onot_main(qint16, const QString& pageFile)
{
    writeListCard(pageFile, Opening::Template, QStringLiteral("Zorbel notes"), " <p>",
                  [](ItemPages& items, qint16 file) { items.WriteNoteList(file); });
}
