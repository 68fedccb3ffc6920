// The about card, the calendar form and the two menus built from the settings:
// the launch center and the remote mailboxes.

#include "base/clock.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/file_table.h"
#include "wml/card_lines.h"
#include "wml/wml_pages.h"

#include <initializer_list>

namespace {

using RowKeys = std::initializer_list<SettingKeys::NumberedKey>;

// One option per slot whose given settings are all set; the first key names
// the title. The value is the slot number, so the values can have gaps.
void writeOptionLines(qint16 fileNumber, RowKeys keys)
{
    for (int slot = 0; slot < SettingKeys::numberedRows; ++slot) {
        QStringList values;
        for (const SettingKeys::NumberedKey& key : keys)
            values << ReadSetting(SettingKeys::mainSection, key(slot));
        if (values.contains(blankValue))
            continue;
        FileTable::writeLine(fileNumber, QStringLiteral("<option value=\"") + QString::number(slot) +
                                             QStringLiteral("\">") + WmlEscape(values.first()) +
                                             QStringLiteral("</option>"));
    }
}

// The selection list of a menu with its PIN prompt.
void writeMenuSelection(qint16 fileNumber, RowKeys keys)
{
    FileTable::writeLine(fileNumber, QByteArrayLiteral("<select multiple=\"false\" name=\"caltp\">"));
    writeOptionLines(fileNumber, keys);
    Wml::writeLines(fileNumber, {"</select>", CardLines::pinPrompt,
                                 "<input name=\"pin\" type=\"password\" title=\"text\" value=\"\"/>"});
}

} // namespace

void WmlPages::Get_oabt_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::PlainBack, QStringLiteral("About Zorbel"), [](qint16 file, const QString&) {
        Wml::writeLines(file,
                        {"<p align=\"center\">***<i>About Zorbel</i>***<br/><b>Quillmoor<br/>WAP Server</b><br/> <br/>",
                         "Copyright (c) 2026<br/>The Quillmoor developers<br/><br/>",
                         "<small>https://quillmoor.example.org/</small><br/><br/>", "<br/><br/>",
                         "<a href=\"/ocal\">back</a> / <a href=\"/\">Main</a><br/>", CardLines::paragraphEnd, "</card>",
                         CardLines::deckEnd});
    });
}

void WmlPages::Get_ocal_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::PlainBack, QStringLiteral("online calendar"), [](qint16 file, const QString&) {
        const QString today = appClock().now().date().toString(QStringLiteral("MM/dd"));
        Wml::writeLines(file, {"<p><img alt=\"\" localsrc=\"calendar\" src=\"\"/><i>Online Calendar</i><br/>"
                               "View type <br/><small>(Day Week Month)</small>:",
                               "<input name=\"caltp\" title=\"(DMW)\" maxlength=\"1\" format=\"A\" value=\"D\"/>",
                               "Enter date<small>(mm/dd)</small>:"});
        FileTable::writeLine(file, QStringLiteral("<input name=\"dat\" title=\"Date (mm/dd)\" format=\"NN\\/NN\" "
                                                  "value=\"") +
                                       today + QStringLiteral("\"/>"));
        Wml::writeLines(file,
                        {"<a href=\"/\">Main</a> <a href=\"/ocal?caltp=$caltp&amp;dat=$dat\">Submit</a> "
                         "<a href=\"/oabt\">About</a><br/>",
                         CardLines::paragraphEnd, "<do type=\"accept\" label=\"submit\">",
                         "    <go href=\"/ocal\" method=\"post\">", "<postfield name=\"caltp\" value=\"$caltp\" />",
                         "<postfield name=\"dat\" value=\"$dat\" />", "</go></do></card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_comd_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("Launch center"), [](qint16 file, const QString&) {
        FileTable::writeLine(file, QByteArrayLiteral("<p><i>Launch center</i><br/>Select command:<br/>"));
        writeMenuSelection(file, {SettingKeys::launchTitle, SettingKeys::launchCommand});
        Wml::writeLines(file,
                        {"Parameter (opt.):<br/>", "<input name=\"par\" title=\"text\" maxlength=\"8\" value=\"\"/>",
                         "<a href=\"/\">Main</a> <a href=\"/comd?caltp=$caltp&amp;par=$par&amp;pin=$pin\">",
                         CardLines::submit, CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_pop3_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("Remote mailboxes"), [](qint16 file, const QString&) {
        FileTable::writeLine(file, QByteArrayLiteral("<p><i>Remote mailboxes</i><br/>Select account:<br/>"));
        writeMenuSelection(
            file, {SettingKeys::pop3Title, SettingKeys::pop3Server, SettingKeys::pop3User, SettingKeys::pop3Pass});
        Wml::writeLines(file, {"<a href=\"/\">Main</a> <a href=\"/pop3?caltp=$caltp&amp;pin=$pin\">", CardLines::submit,
                               CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}
