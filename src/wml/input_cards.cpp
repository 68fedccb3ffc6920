// The forms that send values to a page handler: the contact search and the
// four forms that add items.

#include "wml/card_lines.h"
#include "wml/wml_pages.h"

#include <initializer_list>

namespace {

// One input of an adding form: the label line above it, the variable it
// sets and the attributes after its name.
struct FormField
{
    const char* label;
    const char* name;
    const char* attributes;
};

// An adding form: its heading, its fields in order, then the PIN. The submit
// link sends every field and the PIN to the form's route.
struct AddingForm
{
    const char* heading;
    const char* route;
    std::initializer_list<FormField> fields;
    // The new task form writes its submit link and the "Submit" line as one line.
    bool submitOnLinkLine;
};

const AddingForm meetingForm{"<p><i>Add Meeting</i><br/>",
                             "acal",
                             {{"Title:<br/>", "caltp", "title=\"title\" maxlength=\"40\" format=\"40m\" value=\"\""},
                              {"Date YYMMDD:<br/>", "dat", "title=\"Date YYMMDD\" format=\"6N\" value=\"\""},
                              {"Time HHMM (24):<br/>", "tim", "title=\"Time HHMM\" format=\"4N\" value=\"\""},
                              {"Duration(minutes):<br/>", "dur", "title=\"text\" format=\"4N\" value=\"\""},
                              {"Reminder(minutes):<br/>", "rem", "title=\"text\" format=\"4N\" value=\"\""}},
                             false};

const AddingForm contactForm{
    "<p><i>Add Contact</i><br/>",
    "acon",
    {{"Full name:<br/>", "caltp", "title=\"Full name\" maxlength=\"40\" format=\"40m\" value=\"\""},
     {"Company name:<br/>", "dat", "title=\"Company name\" format=\"40m\" value=\"\""},
     {"E-mail:<br/>", "eml", "title=\"E-mail\" format=\"40m\" value=\"@.\""},
     {"Home phone:<br/>", "hom", "title=\"Home\" format=\"14N\" value=\"\""},
     {"Business phone:<br/>", "bus", "title=\"Business\" format=\"16N\" value=\"\""},
     {"Pager phone:<br/>", "pag", "title=\"Pager\" format=\"16N\" value=\"\""}},
    false};

const AddingForm noteForm{
    "<p><i>Add Note</i><br/>",
    "anot",
    {{"Note title:<br/>", "caltp", "title=\"Note title\" maxlength=\"40\" format=\"40m\" value=\"\""},
     {"Note text:<br/>", "dat", "title=\"Note text\" format=\"80m\" value=\"\""}},
    false};

const AddingForm taskForm{"<p><i>Add New Task</i><br/>",
                          "atsk",
                          {{"Title:<br/>", "caltp", "title=\"title\" maxlength=\"40\" format=\"40m\" value=\"\""},
                           {"Enter text:<br/>", "dat", "title=\"text\" format=\"80m\" value=\"\""}},
                          true};

QByteArray inputLine(const FormField& field)
{
    return QByteArrayLiteral("<input name=\"") + field.name + "\" " + field.attributes + "/>";
}

// "<a href="/">Main</a> <a href="/acal?caltp=$caltp&amp;...&amp;pin=$pin">"
QByteArray submitLink(const AddingForm& form)
{
    QByteArray link = QByteArrayLiteral("<a href=\"/\">Main</a> <a href=\"/") + form.route + '?';
    for (const FormField& field : form.fields)
        link += QByteArray(field.name) + "=$" + field.name + "&amp;";
    return link + "pin=$pin\">";
}

void writeAddingForm(qint16 file, const AddingForm& form)
{
    // The heading and the first field's label share a line.
    bool first = true;
    for (const FormField& field : form.fields) {
        Wml::writeLines(file,
                        {first ? QByteArray(form.heading) + field.label : QByteArray(field.label), inputLine(field)});
        first = false;
    }
    Wml::writeLines(file, {CardLines::pinPrompt, CardLines::pinDigitsInput});
    if (form.submitOnLinkLine)
        Wml::writeLines(file, {submitLink(form) + CardLines::submit});
    else
        Wml::writeLines(file, {submitLink(form), CardLines::submit});
    Wml::writeLines(file, {CardLines::paragraphEnd, "</card>", CardLines::deckEnd});
}

} // namespace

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
    writeCard(pageFile, Opening::Template, QStringLiteral("add a meeting"),
              [](qint16 file, const QString&) { writeAddingForm(file, meetingForm); });
}

void WmlPages::Get_acon_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a contact"),
              [](qint16 file, const QString&) { writeAddingForm(file, contactForm); });
}

void WmlPages::Get_anot_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a note"),
              [](qint16 file, const QString&) { writeAddingForm(file, noteForm); });
}

void WmlPages::Get_atsk_main(qint16, const QString& pageFile)
{
    writeCard(pageFile, Opening::Template, QStringLiteral("add a task"),
              [](qint16 file, const QString&) { writeAddingForm(file, taskForm); });
}
