#include "base/pin_guard.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "server/server_setup.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

const QString calendarBack = QStringLiteral("/ocal");

// The numeric value of a typed number: its leading decimal number, blanks
// before it skipped, 0 when there is none, rounded half to even. A value too
// large for a 32-bit whole number is an error that ends the addition.
int wholeNumber(const QString& input)
{
    static const QRegularExpression leadingValue(QStringLiteral("^ *(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leadingValue.match(input);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    const double rounded = value - std::floor(value) == 0.5 ? 2 * std::round(value / 2) : std::round(value);
    if (rounded > INT_MAX)
        throw std::overflow_error("Overflow: " + input.toStdString() + " is too large");
    return int(rounded);
}

// The meeting's start from the date "yyyy/mm/dd" and the time "hh:mm" that
// add_cal builds from the typed digits; invalid when they do not form one.
QDateTime meetingStart(const QString& dateText, const QString& timeText)
{
    static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression timePattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch date = datePattern.match(dateText);
    const QRegularExpressionMatch time = timePattern.match(timeText);
    if (!date.hasMatch() || !time.hasMatch())
        return {};
    const QDate day(date.captured(1).toInt(), date.captured(2).toInt(), date.captured(3).toInt());
    const QTime clock(time.captured(1).toInt(), time.captured(2).toInt());
    if (!day.isValid() || !clock.isValid())
        return {};
    return QDateTime(day, clock);
}

} // namespace

bool OutlookBridge::pinAccepted(const RequestContext& request, const QString& pin, PageFile& page,
                                const QString& backTarget)
{
    if (m_pins.check(m_setup.pinCode(), pin, request.peer))
        return true;
    page.writeAnswer(Wml::invalidPinCard(backTarget));
    return false;
}

void OutlookBridge::add_tsk(const RequestContext& request, const QString& title, const QString& text,
                            const QString& pagePath, const QString& pin)
{
    PageFile page(pagePath);
    if (!pinAccepted(request, pin, page, QStringLiteral("/atsk")))
        return;
    const std::unique_ptr<SavableItem> item = AttachOutlook().CreateItem(olTaskItem);
    auto* task = item->as<TaskItem>();
    task->setSubject(title);
    task->setBody(text);
    item->Save();
    page.writeAnswer(
        {QStringLiteral("task added"), QStringLiteral("<p>The task has been added in your list.<br/>"), calendarBack});
}

// The title becomes the note's first line, which the store shows as its subject.
void OutlookBridge::addnot(const RequestContext& request, const QString& title, const QString& text,
                           const QString& pagePath, const QString& pin)
{
    PageFile page(pagePath);
    if (!pinAccepted(request, pin, page, QStringLiteral("/anot")))
        return;
    const std::unique_ptr<SavableItem> item = AttachOutlook().CreateItem(olNoteItem);
    item->as<NoteItem>()->setBody(title + QLatin1Char('\r') + text);
    item->Save();
    page.writeAnswer(
        {QStringLiteral("note added"), QStringLiteral("<p>The note has been added in your list.<br/>"), calendarBack});
}

// The date arrives as YYMMDD and the time as HHMM; characters missing from a
// short input are simply absent from the texts built of them.
void OutlookBridge::add_cal(const RequestContext& request, const QString& title, const QString& date,
                            const QString& pagePath, const QString& time, const QString& duration,
                            const QString& reminder, const QString& pin)
{
    PageFile page(pagePath);
    if (!pinAccepted(request, pin, page, QStringLiteral("/acal")))
        return;
    const std::unique_ptr<SavableItem> item = AttachOutlook().CreateItem(olAppointmentItem);
    const QString dateText =
        QStringLiteral("20") + date.mid(0, 2) + QLatin1Char('/') + date.mid(2, 2) + QLatin1Char('/') + date.mid(4, 2);
    const QString timeText = time.mid(0, 2) + QLatin1Char(':') + time.mid(2, 2);
    const QDateTime start = meetingStart(dateText, timeText);
    if (!start.isValid()) {
        page.writeAnswer(Wml::invalidDateCard(QStringLiteral("/acal")));
        return;
    }
    auto* meeting = item->as<AppointmentItem>();
    meeting->setStart(start);
    meeting->setDuration(wholeNumber(duration));
    meeting->setSubject(title);
    meeting->setBody(QStringLiteral("entered via cell phone"));
    meeting->setLocation(QString());
    meeting->setReminderMinutesBeforeStart(wholeNumber(reminder));
    meeting->setReminderSet(true);
    item->Save();
    page.writeAnswer({QStringLiteral("meeting added"),
                      QStringLiteral("<p>The meeting has been added in your list.<br/>"), calendarBack});
}

void OutlookBridge::add_con(const RequestContext& request, const QString& name, const QString& company,
                            const QString& pagePath, const QString& email, const QString& home, const QString& business,
                            const QString& pager, const QString& pin)
{
    PageFile page(pagePath);
    if (!pinAccepted(request, pin, page, QStringLiteral("/acon")))
        return;
    const std::unique_ptr<SavableItem> item = AttachOutlook().CreateItem(olContactItem);
    if (name.isEmpty()) {
        page.writeAnswer({QStringLiteral("name missing"), QStringLiteral("<p>You must enter a name.<br/>"),
                          QStringLiteral("/acon")});
        return;
    }
    auto* contact = item->as<ContactItem>();
    contact->setFullName(name);
    contact->setCompanyName(company);
    contact->setHomeTelephoneNumber(home);
    contact->setEmail1Address(email);
    contact->setBusinessTelephoneNumber(business);
    contact->setPagerNumber(pager);
    item->Save();
    page.writeAnswer({QStringLiteral("Contact added"),
                      QStringLiteral("<p>The contact has been added in your list.<br/>"), QStringLiteral("/ocon")});
}
