#include "store_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

// The store against the programs that share its folders: what khal, khard and
// todoman create is read with the right properties, and what the store saves
// they list with the right fields. Each peer runs with its own configuration
// in the test's folder and a home of its own there; none of them uses the
// network.
class TestStorePeers : public QObject
{
    Q_OBJECT

    QString path(const QString& name) const { return m_environment->path(name); }

    void writeFile(const QString& name, const QByteArray& contents) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Runs a peer to its end (at most 60 seconds); its standard output.
    QString run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) const
    {
        const QString executable = QStandardPaths::findExecutable(program);
        if (executable.isEmpty())
            throw std::runtime_error(program.toStdString() +
                                     " is not installed (scripts/packages/test-store.txt lists it)");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(variable, path("home"));
        environment.insert("TZ", "Europe/Berlin");
        environment.insert("LANG", "C.UTF-8");
        environment.insert("LC_ALL", "C.UTF-8");
        process.setProcessEnvironment(environment);
        process.start(executable, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw std::runtime_error(
                (program + " " + arguments.join(' ') + " failed: " + QString::fromUtf8(process.readAllStandardError()))
                    .toStdString());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString khal(QStringList arguments, const QByteArray& input = {}) const
    {
        return run("khal", QStringList{"-c", path("khal.conf")} + arguments, input);
    }
    QString khard(QStringList arguments, const QByteArray& input = {}) const
    {
        return run("khard", QStringList{"-c", path("khard.conf")} + arguments, input);
    }
    QString todoman(QStringList arguments, const QByteArray& input = {}) const
    {
        return run("todoman", QStringList{"-c", path("todoman.py")} + arguments, input);
    }

    // The non-empty lines that khal lists for a day in the format.
    QStringList khalDay(const QString& day, const QString& format) const
    {
        return khal({"list", "--day-format", "", "--format", format, day, "1d"}).split('\n', Qt::SkipEmptyParts);
    }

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

    QJsonArray todomanTasks() const
    {
        return QJsonDocument::fromJson(todoman({"--porcelain", "list", "--status", "ANY"}).toUtf8()).array();
    }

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
        writeFile("khal.conf", "[calendars]\n[[store]]\npath = " + path("store/calendar").toUtf8() +
                                   "\ntype = calendar\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                   "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                   "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = Europe/Berlin\n"
                                   "default_timezone = Europe/Berlin\n[sqlite]\npath = " +
                                   path("khal.db").toUtf8() + "\n");
        writeFile("khard.conf", "[addressbooks]\n[[store]]\npath = " + path("store/contacts").toUtf8() +
                                    "\n[general]\neditor = /bin/false\nmerge_editor = /bin/false\n"
                                    "[contact table]\ndisplay = last_name\nsort = last_name\n"
                                    "[vcard]\npreferred_version = 3.0\n");
        writeFile("todoman.py", "path = \"" + path("store/tasks").toUtf8() + "\"\ndate_format = \"%Y-%m-%d\"\n" +
                                    "time_format = \"%H:%M\"\ndefault_list = \"tasks\"\ndefault_due = 0\n" +
                                    "cache_path = \"" + path("todoman.sqlite").toUtf8() + "\"\n");
    }

    void cleanup()
    {
        QVERIFY2(!m_log.text().contains("unreadable"), qPrintable(m_log.text()));
        setEventLog(nullptr);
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

private:
    std::unique_ptr<TestEnvironment> m_environment;
    EventLog m_log;
};

STORE_TEST_MAIN(TestStorePeers)
#include "test_store_peers.moc"
