#include "paging/paging_texts.h"

#include "base/plain_text.h"

#include <QLocale>

namespace PagingTexts {

namespace {

constexpr QChar cr = QChar(13);
constexpr int subjectLength = 50;
constexpr int taskLimit = 99;
constexpr int digestLength = 2000;
constexpr int dueDateHorizonDays = 3000;

QString shortTime(const QDateTime& when)
{
    return when.toString(QStringLiteral("HH:mm"));
}

// The body up to its first line break; the whole body when it has none.
QString firstLine(const QString& body)
{
    int end = body.indexOf(cr);
    const int feed = body.indexOf(QLatin1Char('\n'));
    if (end < 0 || (feed >= 0 && feed < end))
        end = feed;
    return end < 0 ? body : body.left(end);
}

// The due date in the short date form, with the time only when it is not midnight.
QString dueText(const QDateTime& due)
{
    const QLocale locale;
    QString text = locale.toString(due.date(), QLocale::ShortFormat);
    if (due.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(due.time(), QLocale::ShortFormat);
    return text;
}

} // namespace

QString reminderPage(const AgendaAppointment& appointment)
{
    QString page = QStringLiteral("Calendar item:") + cr;
    if (appointment.AllDayEvent)
        page += QStringLiteral("All day") + cr;
    else
        page += appointment.Start.toString(QStringLiteral("MM/dd HH:mm")) + QStringLiteral(" - ") +
                shortTime(appointment.End) + cr;
    page += QLatin1Char(' ') + appointment.Subject + cr;
    if (!appointment.Location.isEmpty())
        page += QStringLiteral(" (") + appointment.Location + QLatin1Char(')') + cr;
    if (!appointment.Body.isEmpty())
        page += firstLine(appointment.Body) + cr;
    return page;
}

QString scheduleDigest(const std::vector<AgendaAppointment>& appointments, const QDate& today, MailFormat format)
{
    const bool standard = format == MailFormat::Standard;
    QString text;
    if (standard)
        text = QStringLiteral("For ") + today.toString(QStringLiteral("MM/dd/yy")) + QLatin1Char(':') + cr;
    for (const AgendaAppointment& appointment : appointments) {
        text += cr;
        if (appointment.AllDayEvent)
            text += QStringLiteral("All day");
        else
            text += shortTime(appointment.Start) + QLatin1Char('-') + shortTime(appointment.End) + QStringLiteral(" :");
        text += cr + QLatin1Char(' ') + appointment.Subject + cr;
        if (!standard)
            continue;
        if (!appointment.Location.isEmpty())
            text += QStringLiteral(" (") + appointment.Location + QLatin1Char(')') + cr;
        if (!appointment.Body.isEmpty())
            text += appointment.Body + cr;
    }
    return text;
}

QString scheduleSubject(MailFormat format)
{
    return format == MailFormat::Standard ? QStringLiteral("My today's schedule") : QStringLiteral("Schedule");
}

QString taskDigest(const std::vector<AgendaTask>& tasks, const QDateTime& now, MailFormat format)
{
    const QDateTime horizon = now.addDays(dueDateHorizonDays);
    QString text;
    int listed = 0;
    for (const AgendaTask& task : tasks) {
        if (listed == taskLimit)
            break;
        if (task.PercentComplete >= 100)
            continue;
        ++listed;
        text += QLatin1Char('-') + PlainText::firstCharacters(task.Subject, subjectLength) + cr;
        if (format == MailFormat::Standard && task.DueDate.isValid() && task.DueDate < horizon)
            text += QStringLiteral(" Due:") + dueText(task.DueDate) + cr + cr;
    }
    return PlainText::firstCharacters(text, digestLength);
}

QString taskSubject(MailFormat format)
{
    return format == MailFormat::Standard ? QStringLiteral("Tasks") : QStringLiteral("My Task List");
}

} // namespace PagingTexts
