#include "platform/store/incidence_items.h"

#include "base/clock.h"
#include "platform/store/icalendar_format.h"
#include "platform/store/store_text.h"

#include <KCalendarCore/Journal>
#include <KCalendarCore/Todo>

using StoreText::fileLines;
using StoreText::outlookLines;

namespace {

using ReadOne = std::function<ItemRef(const KCalendarCore::Incidence::Ptr&)>;

std::shared_ptr<const std::vector<ItemRef>>
readFile(const QString& path, KCalendarCore::IncidenceBase::IncidenceType type, const ReadOne& read)
{
    KCalendarCore::Incidence::List incidences = ICalendarFormat::readFile(path).calendar->rawIncidences();
    ICalendarFormat::sortInFileOrder(incidences);
    auto items = std::make_shared<std::vector<ItemRef>>();
    for (const KCalendarCore::Incidence::Ptr& incidence : incidences)
        if (incidence->type() == type && !incidence->hasRecurrenceId())
            items->push_back(read(incidence));
    return items;
}

// A to-do has one all-day flag for both its dates, but todoman writes a
// date-time DTSTART with a date-only DUE: a date that carries a time zone or
// a time of day is a date-time of its own.
bool isDateOnly(const QDateTime& stored, bool allDay)
{
    return allDay && stored.timeSpec() == Qt::LocalTime && stored == stored.date().startOfDay();
}

ItemRef readTask(const KCalendarCore::Incidence::Ptr& incidence)
{
    const auto todo = incidence.staticCast<KCalendarCore::Todo>();
    auto task = std::make_shared<TaskItem>();
    task->setUid(todo->uid());
    task->setSubject(outlookLines(todo->summary()));
    task->setBody(outlookLines(todo->description()));
    if (todo->hasStartDate())
        task->setStartDate(
            ICalendarFormat::local(todo->dtStart(true), isDateOnly(todo->dtStart(true), todo->allDay())));
    if (todo->hasDueDate())
        task->setDueDate(ICalendarFormat::local(todo->dtDue(true), isDateOnly(todo->dtDue(true), todo->allDay())));
    task->setPercentComplete(todo->isCompleted() ? 100 : todo->percentComplete());
    return task;
}

// A note's body is its title line, then its text: the SUMMARY, then the
// DESCRIPTION. A DESCRIPTION that already begins with the SUMMARY as its
// first line (as programs write that take the title from the text) is the
// whole body.
ItemRef readNote(const KCalendarCore::Incidence::Ptr& incidence)
{
    auto note = std::make_shared<NoteItem>();
    note->setUid(incidence->uid());
    const QString summary = fileLines(incidence->summary());
    const QString description = fileLines(incidence->description());
    QString body;
    if (summary.isEmpty() || StoreText::firstLine(description) == summary)
        body = description;
    else if (description.isEmpty())
        body = summary;
    else
        body = summary + QLatin1Char('\n') + description;
    note->setBody(outlookLines(body));
    return note;
}

void readReminder(const KCalendarCore::Event& event, AppointmentItem& appointment)
{
    const KCalendarCore::Alarm::List alarms = event.alarms();
    appointment.setReminderSet(!alarms.isEmpty());
    appointment.setReminderMinutesBeforeStart(0);
    if (alarms.isEmpty())
        return;
    const KCalendarCore::Alarm::Ptr alarm = alarms.first();
    qint64 secondsBefore;
    if (alarm->hasStartOffset())
        secondsBefore = -alarm->startOffset().asSeconds();
    else if (alarm->hasEndOffset())
        secondsBefore = -(event.dtStart().secsTo(event.dtEnd()) + alarm->endOffset().asSeconds());
    else
        secondsBefore = alarm->time().secsTo(event.dtStart());
    appointment.setReminderMinutesBeforeStart(int(secondsBefore / 60));
}

void stamp(KCalendarCore::Incidence& incidence, const QString& uid)
{
    const QDateTime now = appClock().now().toUTC();
    incidence.setUid(uid);
    incidence.setCreated(now);
    incidence.setLastModified(now);
}

} // namespace

namespace IncidenceItems {

std::shared_ptr<const std::vector<ItemRef>> readTaskFile(const QString& path)
{
    return readFile(path, KCalendarCore::IncidenceBase::TypeTodo, readTask);
}

std::shared_ptr<const std::vector<ItemRef>> readNoteFile(const QString& path)
{
    return readFile(path, KCalendarCore::IncidenceBase::TypeJournal, readNote);
}

AppointmentItem appointment(const KCalendarCore::Event& event)
{
    AppointmentItem item;
    item.setUid(event.uid());
    item.setAllDayEvent(event.allDay());
    const QDateTime start = ICalendarFormat::local(event.dtStart(), event.allDay());
    if (event.allDay())
        item.setTimes(start, event.dtEnd().date().addDays(1).startOfDay());
    else
        item.setTimes(start, event.dtEnd().isValid() ? event.dtEnd().toLocalTime() : start);
    item.setSubject(outlookLines(event.summary()));
    item.setLocation(outlookLines(event.location()));
    item.setBody(outlookLines(event.description()));
    readReminder(event, item);
    return item;
}

QByteArray taskFile(const TaskItem& task)
{
    KCalendarCore::Todo::Ptr todo(new KCalendarCore::Todo);
    stamp(*todo, task.uid());
    todo->setSummary(fileLines(task.Subject()));
    todo->setDescription(fileLines(task.Body()));
    if (StoreText::isSet(task.StartDate()))
        todo->setDtStart(ICalendarFormat::zoned(task.StartDate()));
    if (StoreText::isSet(task.DueDate()))
        todo->setDtDue(ICalendarFormat::zoned(task.DueDate()));
    if (task.PercentComplete() >= 100)
        todo->setCompleted(appClock().now().toUTC());
    else
        todo->setPercentComplete(task.PercentComplete());
    return ICalendarFormat::write(todo);
}

QByteArray noteFile(const NoteItem& note)
{
    KCalendarCore::Journal::Ptr journal(new KCalendarCore::Journal);
    stamp(*journal, note.uid());
    journal->setDtStart(ICalendarFormat::zoned(appClock().now()));
    // The title line is the SUMMARY and the text after it the DESCRIPTION,
    // so that other programs show the title as the title; without a title
    // the whole body is the DESCRIPTION, its first line left empty.
    const QString body = fileLines(note.Body());
    const int lineEnd = body.indexOf(QLatin1Char('\n'));
    const bool titled = lineEnd != 0 && !body.isEmpty();
    journal->setSummary(titled ? body.left(lineEnd) : QString());
    journal->setDescription(!titled ? body : lineEnd < 0 ? QString() : body.mid(lineEnd + 1));
    return ICalendarFormat::write(journal);
}

QByteArray appointmentFile(const AppointmentItem& appointment)
{
    KCalendarCore::Event::Ptr event(new KCalendarCore::Event);
    stamp(*event, appointment.uid());
    if (appointment.AllDayEvent()) {
        const QDateTime end = appointment.End();
        const QDate last =
            end.time() == QTime(0, 0) && end.date() > appointment.Start().date() ? end.date().addDays(-1) : end.date();
        event->setDtStart(appointment.Start().date().startOfDay());
        event->setDtEnd(last.startOfDay());
        event->setAllDay(true);
    } else {
        event->setDtStart(ICalendarFormat::zoned(appointment.Start()));
        event->setDtEnd(ICalendarFormat::zoned(appointment.End()));
    }
    event->setSummary(fileLines(appointment.Subject()));
    event->setLocation(fileLines(appointment.Location()));
    event->setDescription(fileLines(appointment.Body()));
    if (appointment.ReminderSet()) {
        const KCalendarCore::Alarm::Ptr alarm = event->newAlarm();
        alarm->setDisplayAlarm(StoreText::firstLine(appointment.Subject()));
        alarm->setStartOffset(KCalendarCore::Duration(-qint64(appointment.ReminderMinutesBeforeStart()) * 60));
        alarm->setEnabled(true);
    }
    return ICalendarFormat::write(event);
}

} // namespace IncidenceItems
