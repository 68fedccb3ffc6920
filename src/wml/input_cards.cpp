// The forms that send values to a page handler: the contact search and the
// four forms that add items.

#include "wml/card_lines.h"
#include "wml/wml_pages.h"

void WmlPages::Get_ocon_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::PlainBack, QStringLiteral("Zorbel Contacts"), [](qint16 file, const QString&) {
        Wml::writeLines(
            file, {"<p><i>Outlook Contacts</i><br/>Enter letters to search in name<br/>"
                   "<small>(nothing= all)</small>:",
                   "<input name=\"caltp\" title=\"\" maxlength=\"7\" value=\"\"/>", "<a href=\"/\">Main</a>",
                   "  <a href=\"/ocon?caltp=$caltp\">Submit</a> <a href=\"/oabt\">About</a>", CardLines::paragraphEnd,
                   "<do type=\"accept\" label=\"submit\">", "    <go href=\"/ocon\" method=\"post\">",
                   "<postfield name=\"caltp\" value=\"$caltp\" />", "</go></do></card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_acal_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a meeting"), [](qint16 file, const QString&) {
        Wml::writeLines(
            file, {"<p><i>Add Meeting</i><br/>Title:<br/>",
                   "<input name=\"caltp\" title=\"title\" maxlength=\"40\" format=\"40m\" value=\"\"/>",
                   "Date YYMMDD:<br/>", "<input name=\"dat\" title=\"Date YYMMDD\" format=\"6N\" value=\"\"/>",
                   "Time HHMM (24):<br/>", "<input name=\"tim\" title=\"Time HHMM\" format=\"4N\" value=\"\"/>",
                   "Duration(minutes):<br/>", "<input name=\"dur\" title=\"text\" format=\"4N\" value=\"\"/>",
                   "Reminder(minutes):<br/>", "<input name=\"rem\" title=\"text\" format=\"4N\" value=\"\"/>",
                   CardLines::pinPrompt, CardLines::pinDigitsInput,
                   "<a href=\"/\">Main</a> <a href=\"/acal?caltp=$caltp&amp;dat=$dat&amp;tim=$tim&amp;dur=$dur&amp;"
                   "rem=$rem&amp;pin=$pin\">",
                   CardLines::submit, CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_acon_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a contact"), [](qint16 file, const QString&) {
        Wml::writeLines(
            file, {"<p><i>Add Contact</i><br/>Full name:<br/>",
                   "<input name=\"caltp\" title=\"Full name\" maxlength=\"40\" format=\"40m\" value=\"\"/>",
                   "Company name:<br/>", "<input name=\"dat\" title=\"Company name\" format=\"40m\" value=\"\"/>",
                   "E-mail:<br/>", "<input name=\"eml\" title=\"E-mail\" format=\"40m\" value=\"@.\"/>",
                   "Home phone:<br/>", "<input name=\"hom\" title=\"Home\" format=\"14N\" value=\"\"/>",
                   "Business phone:<br/>", "<input name=\"bus\" title=\"Business\" format=\"16N\" value=\"\"/>",
                   "Pager phone:<br/>", "<input name=\"pag\" title=\"Pager\" format=\"16N\" value=\"\"/>",
                   CardLines::pinPrompt, CardLines::pinDigitsInput,
                   "<a href=\"/\">Main</a> <a href=\"/acon?caltp=$caltp&amp;dat=$dat&amp;eml=$eml&amp;hom=$hom&amp;"
                   "bus=$bus&amp;pag=$pag&amp;pin=$pin\">",
                   CardLines::submit, CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_anot_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a note"), [](qint16 file, const QString&) {
        Wml::writeLines(file,
                        {"<p><i>Add Note</i><br/>Note title:<br/>",
                         "<input name=\"caltp\" title=\"Note title\" maxlength=\"40\" format=\"40m\" value=\"\"/>",
                         "Note text:<br/>", "<input name=\"dat\" title=\"Note text\" format=\"80m\" value=\"\"/>",
                         CardLines::pinPrompt, CardLines::pinDigitsInput,
                         "<a href=\"/\">Main</a> <a href=\"/anot?caltp=$caltp&amp;dat=$dat&amp;pin=$pin\">",
                         CardLines::submit, CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}

void WmlPages::Get_atsk_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a task"), [](qint16 file, const QString&) {
        Wml::writeLines(file, {"<p><i>Add New Task</i><br/>Title:<br/>",
                               "<input name=\"caltp\" title=\"title\" maxlength=\"40\" format=\"40m\" value=\"\"/>",
                               "Enter text:<br/>", "<input name=\"dat\" title=\"text\" format=\"80m\" value=\"\"/>",
                               CardLines::pinPrompt, CardLines::pinDigitsInput,
                               // This form's submit link stands on one line.
                               "<a href=\"/\">Main</a> <a href=\"/atsk?caltp=$caltp&amp;dat=$dat&amp;pin=$pin\">" +
                                   CardLines::submit,
                               CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
    });
}
