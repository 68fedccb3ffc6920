#include "demo_store_generator.h"

#include "platform/store/appointment_item.h"
#include "platform/store/contact_item.h"
#include "platform/store/icalendar_format.h"
#include "platform/store/note_item.h"
#include "platform/store/store_file_writer.h"
#include "platform/store/task_item.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/Recurrence>
#include <KMime/Message>

#include <QDir>
#include <QUuid>

#include <stdexcept>

namespace {

const QStringList firstNames{"Anna",  "Ben",    "Clara", "David", "Emma",  "Felix", "Greta", "Hugo", "Ida",
                             "Jonas", "Karin",  "Lukas", "Marie", "Noah",  "Olga",  "Paul",  "Rosa", "Simon",
                             "Tanja", "Ulrich", "Vera",  "Wolf",  "Xenia", "Yusuf", "Zoe",   "José", "Chloé"};
const QStringList lastNames{"Schmidt", "Müller",  "Weber", "Fischer", "Meyer",   "Wagner",   "Becker", "Hoffmann",
                            "Koch",    "Richter", "Klein", "Wolf",    "Neumann", "Smith",    "García", "O'Brien",
                            "Nguyen",  "Novak",   "Rossi", "Dubois",  "Jensen",  "Kowalski", "Brown",  "Lindqvist"};
const QStringList companies{"Acme & Sons",          "Nordwind GmbH",   "Blue Harbor Ltd",
                            "Kaffeerösterei Bohne", "Atlas Logistics", "Grünwerk AG",
                            "Pixel <Studio>",       "Helios Energy",   ""};
const QStringList jobTitles{"Sales Manager", "Engineer", "Accountant", "Head of IT", "Designer", "Consultant", ""};
const QStringList meetingSubjects{"Project review",  "Lunch with client",  "Dentist",     "Team sync",
                                  "Budget planning", "Call with supplier", "Code review", "Training",
                                  "Workshop: Q&A",   "Interview",          "Site visit",  "Board meeting"};
const QStringList locations{"Room 4", "Café Mitte", "Main office", "Video call", "Client site", "", "", ""};
const QStringList taskSubjects{"Send the invoice", "Book flights", "Renew passport",  "Call the plumber",
                               "Prepare slides",   "Order toner",  "Review contract", "Pay rent",
                               "Update website",   "Backup laptop"};
const QStringList noteTitles{"Door code", "Ideas", "Shopping list", "Wi-Fi password", "Book tips", "Recipe"};
const QStringList mailSubjects{"Meeting notes",    "Your order has shipped", "Re: Offer",     "Grüße aus Köln",
                               "Invoice December", "Lunch tomorrow?",        "Weekly report", "Ça va ?",
                               "Password reset",   "Photos from the trip"};

} // namespace

DemoStoreGenerator::DemoStoreGenerator(const QString& root, const QDate& today, quint32 seed)
    : m_root(root), m_today(today), m_random(seed)
{
}

QString DemoStoreGenerator::folder(const QString& name) const
{
    const QString path = m_root + QLatin1Char('/') + name;
    if (!QDir().mkpath(path))
        throw std::runtime_error("Cannot create " + path.toStdString());
    return path;
}

QString DemoStoreGenerator::pick(const QStringList& list)
{
    return list.at(int(m_random.bounded(quint32(list.size()))));
}

int DemoStoreGenerator::between(int low, int high)
{
    return m_random.bounded(low, high + 1);
}

QString DemoStoreGenerator::personName()
{
    return pick(firstNames) + QLatin1Char(' ') + pick(lastNames);
}

QString DemoStoreGenerator::phoneNumber()
{
    return QStringLiteral("+49 %1 %2").arg(between(30, 899)).arg(between(100000, 9999999));
}

void DemoStoreGenerator::writeContacts(int count)
{
    const QString contacts = folder("contacts");
    for (int i = 0; i < count; ++i) {
        ContactItem contact;
        contact.setTargetFolder(contacts);
        contact.setFullName(personName());
        contact.setCompanyName(pick(companies));
        contact.setJobTitle(contact.CompanyName().isEmpty() ? QString() : pick(jobTitles));
        contact.setMobileTelephoneNumber(phoneNumber());
        if (between(0, 1))
            contact.setHomeTelephoneNumber(phoneNumber());
        if (!contact.CompanyName().isEmpty())
            contact.setBusinessTelephoneNumber(phoneNumber());
        if (between(0, 9) == 0)
            contact.setPagerNumber(phoneNumber());
        contact.setEmail1Address(QStringLiteral("%1.%2@example.org")
                                     .arg(contact.FirstName().toLower(), contact.LastName().toLower())
                                     .remove(QLatin1Char('\'')));
        contact.Save();
    }
}

void DemoStoreGenerator::writeEvents(int count, int recurring)
{
    const QString calendar = folder("calendar");
    // Today always has something: a morning meeting, lunch and an afternoon call.
    const QTime todayTimes[] = {QTime(9, 0), QTime(12, 30), QTime(16, 0)};
    for (int i = 0; i < count - recurring; ++i) {
        AppointmentItem appointment;
        appointment.setTargetFolder(calendar);
        const QDate day = i < 3 ? m_today : m_today.addDays(between(-365, 365));
        if (i >= 3 && between(0, 19) == 0) {
            appointment.setAllDayEvent(true);
            appointment.setStart(QDateTime(day, QTime(0, 0)));
            appointment.setEnd(QDateTime(day.addDays(between(1, 3)), QTime(0, 0)));
            appointment.setSubject(between(0, 1) ? QStringLiteral("Holiday") : QStringLiteral("Conference"));
        } else {
            const QTime time = i < 3 ? todayTimes[i] : QTime(between(7, 18), 15 * between(0, 3));
            appointment.setStart(QDateTime(day, time));
            appointment.setDuration(30 * between(1, 4));
            appointment.setSubject(pick(meetingSubjects));
            appointment.setLocation(pick(locations));
            if (between(0, 2) == 0)
                appointment.setBody(QStringLiteral("Agenda:\r\n1. Status\r\n2. Next steps"));
            appointment.setReminderSet(between(0, 2) == 0);
            appointment.setReminderMinutesBeforeStart(15);
        }
        appointment.Save();
    }
    for (int i = 0; i < recurring; ++i)
        writeSeries(i);
}

// A weekly series, most of them endless, through the same iCalendar format.
void DemoStoreGenerator::writeSeries(int index)
{
    KCalendarCore::Event::Ptr event(new KCalendarCore::Event);
    event->setUid(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QDate first = index == 0 ? m_today : m_today.addDays(between(-300, 30));
    const QDateTime start(first, QTime(between(8, 17), 30 * between(0, 1)));
    event->setDtStart(ICalendarFormat::zoned(start));
    event->setDtEnd(ICalendarFormat::zoned(start.addSecs(60 * 30 * between(1, 3))));
    event->setSummary(index % 2 ? QStringLiteral("Weekly team meeting") : QStringLiteral("Jour fixe"));
    event->setLocation(pick(locations));
    event->recurrence()->setWeekly(1);
    if (between(0, 2) == 0)
        event->recurrence()->setDuration(between(10, 52));
    if (between(0, 3) == 0)
        event->recurrence()->addExDateTime(ICalendarFormat::zoned(start.addDays(7 * between(1, 8))));
    StoreFileWriter::write(folder("calendar"), event->uid() + QStringLiteral(".ics"), ICalendarFormat::write(event));
}

void DemoStoreGenerator::writeTasks(int count)
{
    const QString tasks = folder("tasks");
    for (int i = 0; i < count; ++i) {
        TaskItem task;
        task.setTargetFolder(tasks);
        task.setSubject(pick(taskSubjects));
        if (between(0, 1))
            task.setBody(QStringLiteral("Details:\r\n- ask %1\r\n- by Friday").arg(personName()));
        if (between(0, 1))
            task.setDueDate(QDateTime(m_today.addDays(between(-10, 60)), QTime(17, 0)));
        if (between(0, 3) == 0)
            task.setStartDate(QDateTime(m_today.addDays(between(-20, 0)), QTime(9, 0)));
        const int progress = between(0, 9);
        task.setPercentComplete(progress < 2 ? 100 : progress < 4 ? 25 * between(1, 3) : 0);
        task.Save();
    }
}

void DemoStoreGenerator::writeNotes(int count)
{
    const QString notes = folder("notes");
    for (int i = 0; i < count; ++i) {
        NoteItem note;
        note.setTargetFolder(notes);
        note.setBody(pick(noteTitles) +
                     QStringLiteral("\r\nWritten for %1\r\nsee also page %2").arg(personName()).arg(between(1, 99)));
        note.Save();
    }
}

void DemoStoreGenerator::writeMails(int count)
{
    const QString inbox = folder("inbox");
    for (const char* part : {"new", "cur", "tmp"})
        folder(QStringLiteral("inbox/") + QLatin1String(part));
    const QDateTime now(m_today, QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        const QDateTime received = now.addSecs(-qint64(count - i) * 3600 * between(1, 12));
        KMime::Message message;
        const QString sender = personName();
        message.from()->fromUnicodeString(sender + QStringLiteral(" <sender%1@example.org>").arg(i), "utf-8");
        message.to()->fromUnicodeString(QStringLiteral("owner@example.net"), "utf-8");
        message.subject()->fromUnicodeString(pick(mailSubjects), "utf-8");
        message.date()->setDateTime(received);
        auto* trace = new KMime::Headers::Generic("Received");
        trace->from7BitString("from mx.example.org by mail.example.net; " +
                              received.toString(Qt::RFC2822Date).toLatin1());
        message.appendHeader(trace);
        message.contentType()->setMimeType("text/plain");
        message.contentType()->setCharset("utf-8");
        message.contentTransferEncoding()->setEncoding(KMime::Headers::CEquPr);
        message.setBody(QStringLiteral("Hello,\n\nthis is message %1 from %2.\nRegards\n").arg(i).arg(sender).toUtf8());
        message.assemble();

        const bool unread = i >= count - 3 || between(0, 2) == 0;
        const QString unique = QStringLiteral("%1.M%2P1.demo").arg(received.toSecsSinceEpoch()).arg(i);
        const QString delivered =
            StoreFileWriter::write(inbox + QStringLiteral("/tmp"), unique, message.encodedContent());
        const QString target = unread && i % 2 ? QStringLiteral("/new/") + unique
                                               : QStringLiteral("/cur/") + unique + (unread ? ":2," : ":2,S");
        if (!QFile::rename(delivered, inbox + target))
            throw std::runtime_error("Cannot deliver " + target.toStdString());
    }
}
