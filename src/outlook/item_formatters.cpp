#include "outlook/item_formatters.h"

#include "base/clock.h"
#include "outlook/outlook_text.h"
#include "platform/store/contact_item.h"
#include "platform/store/note_item.h"
#include "platform/store/task_item.h"
#include "wml/deck_text.h"
#include "wml/wml_framing.h"

namespace {

constexpr int cardCharacters = 2000;
constexpr int farFutureDays = 3000;
const QString lineBreak = QStringLiteral("<br/>");

void appendField(QString& text, const QString& prefix, const QString& value, const QString& suffix = QString())
{
    if (!value.isEmpty())
        text += prefix + WmlEscape(value) + suffix + lineBreak;
}

// A body as a small block: escaped, its line ends made WML line breaks.
QString bodyBlock(const QString& body)
{
    QString markup = WmlEscape(body);
    markup.remove(QLatin1Char('\n'));
    markup.replace(QLatin1Char('\r'), lineBreak);
    return QStringLiteral("<small>") + DeckText::cut(markup, cardCharacters) + QStringLiteral("</small>") + lineBreak;
}

// Unset task dates are far in the future and stay out of the card.
bool isNear(const QDateTime& when)
{
    return when.isValid() && when < appClock().now().addDays(farFutureDays);
}

} // namespace

QString FormatContactCard(const ContactItem& contact)
{
    QString text;
    appendField(text, QStringLiteral("<b>"), contact.LastName(), QStringLiteral("</b>"));
    appendField(text, QStringLiteral("<b>"), contact.FirstName(), QStringLiteral("</b>"));
    appendField(text, QStringLiteral("Title: "), contact.JobTitle());
    appendField(text, QStringLiteral("Title: "), contact.Title());
    appendField(text, QStringLiteral("Company: "), contact.CompanyName());
    appendField(text, QStringLiteral("BN:"), contact.BusinessTelephoneNumber());
    appendField(text, QStringLiteral("BFX:"), contact.BusinessFaxNumber());
    appendField(text, QStringLiteral("HN:"), contact.HomeTelephoneNumber());
    appendField(text, QStringLiteral("H2N:"), contact.Home2TelephoneNumber());
    appendField(text, QStringLiteral("MN:"), contact.MobileTelephoneNumber());
    appendField(text, QStringLiteral("Page:"), contact.PagerNumber());
    appendField(text, QStringLiteral("ON:"), contact.OtherTelephoneNumber());
    appendField(text, QStringLiteral("Web:"), contact.WebPage());
    return DeckText::cut(text, cardCharacters);
}

QString FormatMailCard(const OutlookItem& mail)
{
    // The small block opens even without a subject, so its closing tag always has a match.
    QString text = QStringLiteral("<small>");
    appendField(text, QStringLiteral("Subject: "), mail.GetProperty(QStringLiteral("Subject")).toString());
    text +=
        QStringLiteral("Size: ") + QString::number(mail.GetProperty(QStringLiteral("Size")).toLongLong()) + lineBreak;
    text += WmlEscape(mail.GetProperty(QStringLiteral("body")).toString()) + QStringLiteral("</small>") + lineBreak;
    return DeckText::cut(text, cardCharacters);
}

QString FormatTaskCard(const TaskItem& task)
{
    QString text = WmlEscape(task.Subject()) + lineBreak;
    if (!task.Body().isEmpty())
        text += bodyBlock(task.Body());
    if (isNear(task.StartDate()))
        text += QStringLiteral("Start:") + DefaultDateText(task.StartDate()) + lineBreak;
    if (isNear(task.DueDate()))
        text += QStringLiteral("Due:") + DefaultDateText(task.DueDate()) + lineBreak;
    if (task.PercentComplete() < 100)
        text += QStringLiteral("% Complete:") + QString::number(task.PercentComplete()) + lineBreak;
    return text;
}

QString FormatNoteCard(const NoteItem& note)
{
    return note.Body().isEmpty() ? QString() : bodyBlock(note.Body());
}
