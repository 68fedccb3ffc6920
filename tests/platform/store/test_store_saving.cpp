#include "store_test_support.h"

#include <csignal>

#include <sys/resource.h>

// New items through CreateItem and Save: one new file per item under a new
// UID, the standard formats with this program's PRODID, Outlook's rules.
class TestStoreSaving : public QObject
{
    Q_OBJECT

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The files of a folder that the fixtures did not bring.
    QStringList newFiles(const QString& kind) const
    {
        QStringList added;
        for (const QString& name : QDir(m_store->folder(kind)).entryList(QDir::Files | QDir::Hidden))
            if (!QFileInfo::exists(fixturesFolder() + "/" + kind + "/" + name))
                added << name;
        return added;
    }

    static ItemRef saved(const std::vector<ItemRef>& items, const SavableItem& item)
    {
        for (const ItemRef& read : items)
            if (read->as<SavableItem>()->uid() == item.uid())
                return read;
        throw std::logic_error("the saved item is not in its folder");
    }

private slots:
    void init() { m_store.open(); }

    void cleanup()
    {
        QCOMPARE(m_store->changedOriginals(), QStringList());
        m_store.close();
    }

    void task()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olTaskItem);
        TaskItem* task = item->as<TaskItem>();
        QVERIFY(task);
        task->setSubject("Call Anna");
        task->setBody("About the offer\rand the dates");
        item->Save();

        QCOMPARE(newFiles("tasks"), QStringList{item->uid() + ".ics"});
        const QByteArray file = contents(item->savedFile());
        QVERIFY(file.contains("VERSION:2.0"));
        QVERIFY(file.contains("PRODID:-//Quillmoor//Quillmoor Wap Server 1.7//EN"));
        QVERIFY(file.contains("UID:" + item->uid().toUtf8()));
        QVERIFY(file.contains("DESCRIPTION:About the offer\\nand the dates"));

        const ItemRef walked = saved(walkFolder(olFolderTasks, "[Start]"), *item);
        const auto* read = walked->as<TaskItem>();
        QCOMPARE(read->Subject(), QString("Call Anna"));
        QCOMPARE(read->Body(), QString("About the offer\r\nand the dates"));
        QCOMPARE(read->PercentComplete(), 0);
        QCOMPARE(read->DueDate(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
    }

    void everySaveIsANewFile()
    {
        OutlookApplication app;
        QSet<QString> uids;
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<SavableItem> item = app.CreateItem(olTaskItem);
            item->as<TaskItem>()->setSubject("Same subject");
            item->Save();
            uids.insert(item->uid());
        }
        QCOMPARE(uids.size(), 3);
        QCOMPARE(newFiles("tasks").size(), 3);
        QCOMPARE(subjects(walkFolder(olFolderTasks, "[Start]")).count("Same subject"), 3);
    }

    void savingAgainReplacesItsOwnFile()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olNoteItem);
        item->as<NoteItem>()->setBody("First");
        item->Save();
        const QString path = item->savedFile();
        item->as<NoteItem>()->setBody("Second");
        item->Save();
        QCOMPARE(item->savedFile(), path);
        QCOMPARE(newFiles("notes").size(), 1);
        QCOMPARE(saved(walkFolder(olFolderNotes, "[Start]"), *item)->GetProperty("Subject").toString(),
                 QString("Second"));
    }

    void noteSubjectIsItsFirstLine()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olNoteItem);
        item->as<NoteItem>()->setBody(QStringLiteral("Door code\r4711 & more"));
        QCOMPARE(item->as<NoteItem>()->Subject(), QString("Door code"));
        item->Save();
        const QByteArray file = contents(item->savedFile());
        QVERIFY(file.contains("BEGIN:VJOURNAL"));
        QVERIFY(file.contains("SUMMARY:Door code"));
        const ItemRef walked = saved(walkFolder(olFolderNotes, "[Start]"), *item);
        const auto* read = walked->as<NoteItem>();
        QCOMPARE(read->Subject(), QString("Door code"));
        QCOMPARE(read->Body(), QString("Door code\r\n4711 & more"));
    }

    void appointment()
    {
        const std::unique_ptr<SavableItem> item =
            saveMeeting(QDateTime(QDate(2026, 12, 21), QTime(9, 30)), 45, "Dentist", "", 20);
        QCOMPARE(item->as<AppointmentItem>()->End(), QDateTime(QDate(2026, 12, 21), QTime(10, 15)));

        const QByteArray file = contents(item->savedFile());
        QVERIFY(file.contains("DTSTART;TZID=Europe/Berlin:20261221T093000"));
        QVERIFY(file.contains("BEGIN:VTIMEZONE"));
        QVERIFY(file.contains("BEGIN:VALARM"));
        QVERIFY(file.contains("TRIGGER;RELATED=START:-PT20M") || file.contains("TRIGGER:-PT20M"));

        OutlookApplication again;
        Items items = again.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        items.Sort("[Start]");
        items.IncludeRecurrences = true;
        Items day = items.Restrict("[Start] >= \"2026/12/21 12:00 AM\" AND [Start] < \" 2026/12/22 12:00 AM\"");
        QCOMPARE(subjects({day.GetFirst(), day.GetNext()}), (QStringList{"Standup", "Dentist"}));
        day.GetFirst();
        const auto* read = day.GetNext()->as<AppointmentItem>();
        QCOMPARE(read->Start(), QDateTime(QDate(2026, 12, 21), QTime(9, 30)));
        QCOMPARE(read->End(), QDateTime(QDate(2026, 12, 21), QTime(10, 15)));
        QCOMPARE(read->Body(), QString("entered via cell phone"));
        QVERIFY(read->ReminderSet());
        QCOMPARE(read->ReminderMinutesBeforeStart(), 20);
    }

    void appointmentWithoutReminder()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olAppointmentItem);
        auto* meeting = item->as<AppointmentItem>();
        // A new appointment starts at the next half hour of the (test) clock.
        QCOMPARE(meeting->Start(), QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
        QCOMPARE(meeting->Duration(), 30);
        meeting->setStart(QDateTime(QDate(2026, 12, 22), QTime(18, 0)));
        QCOMPARE(meeting->End(), QDateTime(QDate(2026, 12, 22), QTime(18, 30)));
        item->Save();
        QVERIFY(!contents(item->savedFile()).contains("VALARM"));
        QVERIFY(!saved(walkFolder(olFolderCalendar, "[Start]", false), *item)->GetProperty("ReminderSet").toBool());
    }

    void allDayAppointment()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olAppointmentItem);
        auto* day = item->as<AppointmentItem>();
        day->setAllDayEvent(true);
        day->setStart(QDateTime(QDate(2026, 12, 28), QTime(0, 0)));
        day->setEnd(QDateTime(QDate(2026, 12, 30), QTime(0, 0)));
        day->setSubject("Away");
        item->Save();
        const QByteArray file = contents(item->savedFile());
        QVERIFY(file.contains("DTSTART;VALUE=DATE:20261228"));
        QVERIFY(file.contains("DTEND;VALUE=DATE:20261230"));
        const ItemRef read = saved(walkFolder(olFolderCalendar, "[Start]", false), *item);
        QVERIFY(read->GetProperty("AllDayEvent").toBool());
        QCOMPARE(read->GetProperty("End").toDateTime(), QDateTime(QDate(2026, 12, 30), QTime(0, 0)));
    }

    void contact()
    {
        const std::unique_ptr<SavableItem> item = saveJaneDoe();

        QCOMPARE(newFiles("contacts"), QStringList{item->uid() + ".vcf"});
        const QByteArray file = contents(item->savedFile());
        QVERIFY(file.contains("VERSION:3.0"));
        QVERIFY(file.contains("PRODID:-//Quillmoor//Quillmoor Wap Server 1.7//EN"));
        QVERIFY(file.contains("FN:Jane Doe"));
        QVERIFY(file.contains("N:Doe;Jane;;;"));

        const ItemRef walked = saved(walkFolder(olFolderContacts, "[Start]"), *item);
        const auto* read = walked->as<ContactItem>();
        QCOMPARE(read->LastNameAndFirstName(), QString("Doe, Jane"));
        QCOMPARE(read->CompanyName(), QString("Doe & Partners"));
        QCOMPARE(read->HomeTelephoneNumber(), QString("030 123"));
        QCOMPARE(read->BusinessTelephoneNumber(), QString("030 456"));
        QCOMPARE(read->PagerNumber(), QString("030 789"));
        QCOMPARE(read->Email1Address(), QString("jane@doe.example"));
        QCOMPARE(read->MobileTelephoneNumber(), QString());
    }

    void fullNameIsSplit_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("listed");
        QTest::newRow("first last") << "John Smith"
                                    << "Smith, John";
        QTest::newRow("last, first") << "Smith, John"
                                     << "Smith, John";
        QTest::newRow("one word") << "Madonna"
                                  << "Madonna";
    }

    void fullNameIsSplit()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, listed);
        ContactItem contact;
        contact.setFullName(fullName);
        QCOMPARE(contact.LastNameAndFirstName(), listed);
        QCOMPARE(contact.FullName(), fullName);
    }

    void missingFolderFailsTheSave()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olTaskItem);
        QVERIFY(QDir(m_store->folder("tasks")).removeRecursively());
        try {
            item->Save();
            QFAIL("saved into a missing folder");
        } catch (const std::runtime_error& error) {
            QVERIFY(QString(error.what()).contains(m_store->folder("tasks")));
        }
        QVERIFY(item->savedFile().isEmpty());
        m_store->keepAsOriginal();
    }

    // A file of that name is never written over: the item takes another UID.
    void takenNameGetsAnotherUid()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olNoteItem);
        item->as<NoteItem>()->setBody("Elsewhere");
        item->setUid("taken");
        QVERIFY(QDir(m_store->folder("notes")).mkdir("taken.ics"));
        item->Save();
        QVERIFY(item->uid() != "taken");
        QCOMPARE(QFileInfo(item->savedFile()).fileName(), item->uid() + ".ics");
    }

    // A write cut off halfway (here by a file-size limit) leaves no file at all.
    void interruptedWriteLeavesNoFile()
    {
        OutlookApplication app;
        std::unique_ptr<SavableItem> item = app.CreateItem(olNoteItem);
        item->as<NoteItem>()->setBody(QString(4000, QLatin1Char('x')));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{1000, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        bool failed = false;
        try {
            item->Save();
        } catch (const std::runtime_error&) {
            failed = true;
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(failed);
        QCOMPARE(newFiles("notes"), QStringList{});
    }

    void refusedCalls()
    {
        OutlookApplication app;
        QVERIFY_EXCEPTION_THROWN(app.CreateItem(0), std::invalid_argument);
        QVERIFY_EXCEPTION_THROWN(app.CreateItem(4), std::invalid_argument);
        QVERIFY_EXCEPTION_THROWN(app.GetNamespace("OTHER"), std::invalid_argument);
        QVERIFY_EXCEPTION_THROWN(app.GetNamespace("MAPI").GetDefaultFolder(7), std::invalid_argument);
        ContactItem unbound;
        QVERIFY_EXCEPTION_THROWN(unbound.Save(), std::logic_error);
    }

private:
    FreshStore m_store;
};

STORE_TEST_MAIN(TestStoreSaving)
#include "test_store_saving.moc"
