#include "pim_peers.h"
#include "store_test_support.h"

#include <QJsonArray>
#include <QJsonObject>

// The store against the programs that share its folders: what khal, khard and
// todoman create is read with the right properties, and what the store saves
// they list with the right fields. Each peer runs with its own configuration
// in the test's folder and a home of its own there; none of them uses the
// network.
class TestStorePeers : public QObject
{
    Q_OBJECT

    QString path(const QString& name) const { return m_environment->path(name); }

    QString khal(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return m_peers->khal(arguments, input);
    }
    QString khard(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return m_peers->khard(arguments, input);
    }
    QString todoman(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return m_peers->todoman(arguments, input);
    }
    QStringList khalDay(const QString& day, const QString& format) const { return m_peers->khalDay(day, format); }

    static std::vector<ItemRef> day(const QDate& date)
    {
        OutlookApplication app;
        Items items = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        items.Sort("[Start]");
        items.IncludeRecurrences = true;
        Items starting = items.Restrict("[Start] >= \"" + date.toString("yyyy/MM/dd") + " 12:00 AM\" AND [Start] < \"" +
                                        date.addDays(1).toString(" yyyy/MM/dd") + " 12:00 AM\"");
        std::vector<ItemRef> found;
        for (ItemRef item = starting.GetFirst(); item; item = starting.GetNext())
            found.push_back(item);
        return found;
    }

    static const ContactItem* contactNamed(const std::vector<ItemRef>& contacts, const QString& lastName)
    {
        for (const ItemRef& item : contacts)
            if (item->as<ContactItem>()->LastName() == lastName)
                return item->as<ContactItem>();
        throw std::logic_error("no contact " + lastName.toStdString());
    }

    QJsonArray todomanTasks() const { return m_peers->todomanTasks(); }

    static QJsonObject taskWithSummary(const QJsonArray& tasks, const QString& summary)
    {
        for (const QJsonValue& task : tasks)
            if (task.toObject().value("summary").toString() == summary)
                return task.toObject();
        return {};
    }

private slots:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        setEventLog(&m_log);
        for (const char* folder : {"store/calendar", "store/contacts", "store/tasks", "home"})
            QVERIFY(QDir().mkpath(path(folder)));
        m_environment->writeSettings("[Store]\r\nCalendar=" + path("store/calendar").toUtf8() +
                                     "\r\nContacts=" + path("store/contacts").toUtf8() +
                                     "\r\nTasks=" + path("store/tasks").toUtf8() + "\r\n");
        m_peers = std::make_unique<PimPeers>(path("peers"), path("store/calendar"), path("store/contacts"),
                                             path("store/tasks"));
    }

    void cleanup()
    {
        QVERIFY2(!m_log.text().contains("unreadable"), qPrintable(m_log.text()));
        setEventLog(nullptr);
        m_peers.reset();
        m_environment.reset();
    }

    void khalEventsAreRead()
    {
        khal({"new", "-a", "store", "-l", "Room 7", "--alarms", "15m", "2026-12-19", "09:00", "10:30", "Khal meeting",
              "::", "First line"});
        khal({"new", "-a", "store", "2026-12-24", "Christmas Eve"});
        khal({"new", "-a", "store", "-r", "weekly", "-u", "2027-01-31", "2026-12-21", "08:00", "09:00", "Khal weekly"});

        const std::vector<ItemRef> saturday = day(QDate(2026, 12, 19));
        QCOMPARE(saturday.size(), size_t(1));
        const auto* meeting = saturday[0]->as<AppointmentItem>();
        QCOMPARE(meeting->Subject(), QString("Khal meeting"));
        QCOMPARE(meeting->Location(), QString("Room 7"));
        QCOMPARE(meeting->Body(), QString("First line"));
        QCOMPARE(meeting->Start(), QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
        QCOMPARE(meeting->End(), QDateTime(QDate(2026, 12, 19), QTime(10, 30)));
        QVERIFY(meeting->ReminderSet());
        QCOMPARE(meeting->ReminderMinutesBeforeStart(), 15);

        const std::vector<ItemRef> eve = day(QDate(2026, 12, 24));
        QCOMPARE(eve.size(), size_t(1));
        QVERIFY(eve[0]->GetProperty("AllDayEvent").toBool());
        QCOMPARE(eve[0]->GetProperty("End").toDateTime(), QDateTime(QDate(2026, 12, 25), QTime(0, 0)));

        QCOMPARE(subjects(day(QDate(2027, 1, 4))), QStringList{"Khal weekly"});
        QCOMPARE(day(QDate(2027, 1, 4))[0]->GetProperty("Start").toDateTime(),
                 QDateTime(QDate(2027, 1, 4), QTime(8, 0)));
        QCOMPARE(subjects(day(QDate(2027, 2, 1))), QStringList{});
    }

    void savedAppointmentsAreListedByKhal()
    {
        saveMeeting(QDateTime(QDate(2026, 12, 22), QTime(14, 0)), 90, "Saved by the store", "Room 1", 10);
        OutlookApplication app;
        std::unique_ptr<SavableItem> allDay = app.CreateItem(olAppointmentItem);
        allDay->as<AppointmentItem>()->setAllDayEvent(true);
        allDay->as<AppointmentItem>()->setStart(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
        allDay->as<AppointmentItem>()->setEnd(QDateTime(QDate(2026, 12, 29), QTime(0, 0)));
        allDay->as<AppointmentItem>()->setSubject("Away");
        allDay->Save();

        QCOMPARE(khalDay("2026-12-22", "{start-time}|{end-time}|{title}|{location}|{description}|{alarm-symbol}"),
                 QStringList{"14:00|15:30|Saved by the store|Room 1|entered via cell phone| ⏰"});
        QCOMPARE(khalDay("2026-12-28", "{start}|{end}|{title}"), QStringList{"2026-12-28|2026-12-28|Away"});
    }

    void khardContactsAreRead()
    {
        khard({"new", "-a", "store"}, "Prefix : Prof.\nFirst name : Karla\nLast name : Kolumna\n"
                                      "Organisation : Zeitung AG\nTitle : Reporter\nPhone :\n"
                                      "    work : \"030 111\"\n    work, fax : \"030 112\"\n"
                                      "    home : [\"030 221\", \"030 222\"]\n    cell : \"0170 333\"\n"
                                      "    pager : \"030 444\"\nEmail :\n    work : karla@zeitung.example\n"
                                      "Webpage : https://zeitung.example/karla\n");
        khard({"new", "-a", "store"}, "First name : Solo\n");
        const std::vector<ItemRef> contacts = walkFolder(olFolderContacts, "[Start]");
        QCOMPARE(contacts.size(), size_t(2));
        const ContactItem* karla = contactNamed(contacts, "Kolumna");
        QCOMPARE(karla->LastNameAndFirstName(), QString("Kolumna, Karla"));
        QCOMPARE(karla->Title(), QString("Prof."));
        QCOMPARE(karla->JobTitle(), QString("Reporter"));
        QCOMPARE(karla->CompanyName(), QString("Zeitung AG"));
        QCOMPARE(karla->BusinessTelephoneNumber(), QString("030 111"));
        QCOMPARE(karla->BusinessFaxNumber(), QString("030 112"));
        QCOMPARE(karla->HomeTelephoneNumber(), QString("030 221"));
        QCOMPARE(karla->Home2TelephoneNumber(), QString("030 222"));
        QCOMPARE(karla->MobileTelephoneNumber(), QString("0170 333"));
        QCOMPARE(karla->PagerNumber(), QString("030 444"));
        QCOMPARE(karla->WebPage(), QString("https://zeitung.example/karla"));
        QCOMPARE(contactNamed(contacts, "")->LastNameAndFirstName(), QString("Solo"));
    }

    void savedContactsAreListedByKhard()
    {
        const std::unique_ptr<SavableItem> item = saveJaneDoe();

        QCOMPARE(khard({"list", "--parsable"}).trimmed(), item->uid() + "\tDoe, Jane\tstore");
        const QStringList phones = khard({"phone", "--parsable", "Doe"}).toLower().split('\n', Qt::SkipEmptyParts);
        QVERIFY2(phones.contains("030 123\tdoe, jane\thome, voice"), qPrintable(phones.join('|')));
        QVERIFY2(phones.contains("030 456\tdoe, jane\tvoice, work"), qPrintable(phones.join('|')));
        QVERIFY2(phones.contains("030 789\tdoe, jane\tpager"), qPrintable(phones.join('|')));
        QVERIFY(khard({"email", "--parsable", "Doe"}).contains("jane@doe.example\tDoe, Jane"));
        QVERIFY(khard({"show", "Doe"}).contains("Organisation: Doe & Partners"));
    }

    void todomanTasksAreRead()
    {
        todoman({"new", "-l", "tasks", "-r", "-s", "2026-12-10 09:00", "-d", "2026-12-24 17:30", "Todoman", "task"},
                "line one\nline two\n");
        todoman({"new", "-l", "tasks", "Finished one"});
        const int id = taskWithSummary(todomanTasks(), "Finished one").value("id").toInt();
        todoman({"done", QString::number(id)});

        const std::vector<ItemRef> tasks = walkFolder(olFolderTasks, "[Start]");
        QCOMPARE(tasks.size(), size_t(2));
        for (const ItemRef& item : tasks) {
            const auto* task = item->as<TaskItem>();
            if (task->Subject() == "Todoman task") {
                // todoman keeps the text it read with a blank line after each line.
                QCOMPARE(task->Body(), QString("line one\r\n\r\nline two\r\n"));
                QCOMPARE(task->StartDate(), QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
                QCOMPARE(task->DueDate(), QDateTime(QDate(2026, 12, 24), QTime(17, 30)));
                QCOMPARE(task->PercentComplete(), 0);
            } else {
                QCOMPARE(task->Subject(), QString("Finished one"));
                QCOMPARE(task->PercentComplete(), 100);
                QCOMPARE(task->DueDate(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
            }
        }
    }

    void savedTasksAreListedByTodoman()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> open = app.CreateItem(olTaskItem);
        open->as<TaskItem>()->setSubject("Call Anna");
        open->as<TaskItem>()->setBody("About the offer\rand the dates");
        open->Save();
        std::unique_ptr<SavableItem> done = app.CreateItem(olTaskItem);
        done->as<TaskItem>()->setSubject("Paid the rent");
        done->as<TaskItem>()->setDueDate(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
        done->as<TaskItem>()->setPercentComplete(100);
        done->Save();

        const QJsonArray tasks = todomanTasks();
        QCOMPARE(tasks.size(), 2);
        const QJsonObject call = taskWithSummary(tasks, "Call Anna");
        QCOMPARE(call.value("description").toString(), QString("About the offer\nand the dates"));
        QCOMPARE(call.value("completed").toBool(), false);
        QCOMPARE(call.value("list").toString(), QString("tasks"));
        const QJsonObject paid = taskWithSummary(tasks, "Paid the rent");
        QCOMPARE(paid.value("completed").toBool(), true);
        QCOMPARE(qint64(paid.value("due").toDouble()), QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toSecsSinceEpoch());
    }

    // vdirsyncer's layout: one folder per calendar, events and to-dos side by
    // side as CalDAV servers keep them, khal and todoman pointed at "cals/*".
    void collectionsAsKhalAndTodomanReadThem()
    {
        for (const char* folder : {"cals/home", "cals/work"})
            QVERIFY(QDir().mkpath(path(folder)));
        const QByteArray folders = "[Store]\r\nCalendar=" + path("cals").toUtf8() +
                                   "\r\nTasks=" + path("cals").toUtf8() + "\r\nNotes=" + path("cals").toUtf8() + "\r\n";
        m_environment->writeSettings(folders);
        PimPeers peers(path("collection-peers"), path("cals") + "/*", path("store/contacts"), path("cals") + "/*");
        peers.khal({"new", "-a", "work", "2026-12-19", "11:00", "12:00", "Work event"});
        peers.khal({"new", "-a", "home", "2026-12-19", "09:00", "10:00", "Home event"});
        peers.todoman({"new", "-l", "work", "Work task"});
        peers.todoman({"new", "-l", "home", "Home task"});
        QFile journal(path("cals/work/journal.ics"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VJOURNAL\r\nUID:work-journal\r\n"
                      "DTSTAMP:20261201T000000Z\r\nSUMMARY:Work journal\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n");
        journal.close();

        QCOMPARE(subjects(day(QDate(2026, 12, 19))), (QStringList{"Home event", "Work event"}));
        QCOMPARE(subjects(walkFolder(olFolderTasks, "[Start]")), (QStringList{"Home task", "Work task"}));
        QCOMPARE(subjects(walkFolder(olFolderNotes, "[Start]")), QStringList{"Work journal"});

        // Added items go to the first collection in name order, or to the one the settings name.
        const QString format = "{calendar}|{title}";
        saveMeeting(QDateTime(QDate(2026, 12, 20), QTime(9, 0)), 30, "First collection", "", 0);
        QCOMPARE(peers.khalDay("2026-12-20", format), QStringList{"home|First collection"});
        m_environment->writeSettings(folders + "Calendar_Add=work\r\nTasks_Add=work\r\n");
        saveMeeting(QDateTime(QDate(2026, 12, 21), QTime(9, 0)), 30, "Named collection", "", 0);
        QCOMPARE(peers.khalDay("2026-12-21", format), QStringList{"work|Named collection"});
        std::unique_ptr<SavableItem> task = OutlookApplication().CreateItem(olTaskItem);
        task->as<TaskItem>()->setSubject("Phone task");
        task->Save();
        QCOMPARE(taskWithSummary(peers.todomanTasks(), "Phone task").value("list").toString(), QString("work"));
        QCOMPARE(subjects(day(QDate(2026, 12, 21))), QStringList{"Named collection"});

        m_environment->writeSettings(folders + "Notes_Add=../store\r\nContacts_Add=missing\r\n");
        for (const int kind : {olNoteItem, olContactItem}) {
            try {
                OutlookApplication().CreateItem(kind);
                QFAIL("an item was bound for a folder that is no collection");
            } catch (const std::runtime_error& error) {
                QVERIFY2(QString(error.what()).contains("names no collection"), error.what());
            }
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<PimPeers> m_peers;
    EventLog m_log;
};

STORE_TEST_MAIN(TestStorePeers)
#include "test_store_peers.moc"
