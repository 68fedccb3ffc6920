#include "store_test_support.h"

// Reading each kind of folder from the fixtures: the property mapping, the
// order of the walk, and files that do not parse.
class TestStoreReading : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_store.open(); }

    void cleanup()
    {
        QCOMPARE(m_store->changedOriginals(), QStringList());
        QCOMPARE(m_store->addedFiles(), QStringList());
        m_store.close();
    }

    void contactsInFileOrder()
    {
        QStringList names;
        for (const ItemRef& item : walkFolder(olFolderContacts, "[Start]"))
            names << item->as<ContactItem>()->LastNameAndFirstName();
        QCOMPARE(names, (QStringList{"Smith, John", "Müller", "Anna", "Support, Acme", "Old, Olga"}));
        QCOMPARE(m_store->linesNaming("f-broken.vcf"), 1);
        QCOMPARE(m_store->linesNaming("readme.txt"), 0);
    }

    void contactProperties()
    {
        const auto* smith = walkFolder(olFolderContacts, "[Start]").at(0)->as<ContactItem>();
        QCOMPARE(smith->LastName(), QString("Smith"));
        QCOMPARE(smith->FirstName(), QString("John"));
        QCOMPARE(smith->Title(), QString("Dr."));
        QCOMPARE(smith->JobTitle(), QString("Head of Sales"));
        QCOMPARE(smith->CompanyName(), QString("Acme & Sons"));
        QCOMPARE(smith->BusinessTelephoneNumber(), QString("+49 30 1111"));
        QCOMPARE(smith->BusinessFaxNumber(), QString("+49 30 1112"));
        QCOMPARE(smith->HomeTelephoneNumber(), QString("+49 30 2221"));
        QCOMPARE(smith->Home2TelephoneNumber(), QString("+49 30 2222"));
        QCOMPARE(smith->MobileTelephoneNumber(), QString("+49 170 3333"));
        QCOMPARE(smith->PagerNumber(), QString("+49 30 4444"));
        QCOMPARE(smith->WebPage(), QString("https://acme.example/smith"));
        QCOMPARE(smith->Email1Address(), QString("john.smith@acme.example"));
        QCOMPARE(smith->FullName(), QString("Dr. John Smith"));
        QCOMPARE(smith->GetProperty("pagernumber").toString(), QString("+49 30 4444"));
        QVERIFY(!smith->GetProperty("Start").isValid());
    }

    void contactsOfOtherVersions()
    {
        const std::vector<ItemRef> contacts = walkFolder(olFolderContacts, "[Start]");
        const auto* anna = contacts.at(2)->as<ContactItem>();
        QCOMPARE(anna->FirstName(), QString("Anna"));
        QCOMPARE(anna->LastName(), QString());
        QCOMPARE(anna->MobileTelephoneNumber(), QString("0171 999"));
        const auto* old = contacts.at(4)->as<ContactItem>();
        QCOMPARE(old->BusinessTelephoneNumber(), QString("111"));
        QCOMPARE(old->HomeTelephoneNumber(), QString("222"));
        QCOMPARE(old->MobileTelephoneNumber(), QString("333"));
    }

    void tasks()
    {
        const std::vector<ItemRef> tasks = walkFolder(olFolderTasks, "[Start]");
        QCOMPARE(subjects(tasks), (QStringList{"Water the plants", "File the taxes", "Write the report"}));
        const auto* undated = tasks[0]->as<TaskItem>();
        QCOMPARE(undated->StartDate(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
        QCOMPARE(undated->DueDate(), QDateTime(QDate(4501, 1, 1), QTime(0, 0)));
        QCOMPARE(undated->PercentComplete(), 0);
        QCOMPARE(undated->Body(), QString());
        QCOMPARE(tasks[1]->as<TaskItem>()->PercentComplete(), 100);
        const auto* dated = tasks[2]->as<TaskItem>();
        QCOMPARE(dated->Body(), QString("Sections:\r\nintro\r\nresults"));
        QCOMPARE(dated->StartDate(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(dated->DueDate(), QDateTime(QDate(2026, 12, 20), QTime(17, 0)));
        QCOMPARE(dated->PercentComplete(), 40);
        QCOMPARE(m_store->linesNaming("e-broken.ics"), 1);
    }

    void notes()
    {
        const std::vector<ItemRef> notes = walkFolder(olFolderNotes, "[Start]");
        QCOMPARE(notes.size(), size_t(2));
        const auto* shopping = notes[0]->as<NoteItem>();
        QCOMPARE(shopping->Body(), QString("Shopping\r\nShopping & errands\r\nmilk\r\neggs"));
        QCOMPARE(shopping->Subject(), QString("Shopping"));
        QCOMPARE(notes[1]->as<NoteItem>()->Subject(), QString("Only a summary"));
        QCOMPARE(m_store->linesNaming("c-broken.ics"), 1);
    }

    void inboxByReceivedTime()
    {
        const std::vector<ItemRef> mails = walkFolder(olFolderInbox, "[ReceivedTime]");
        QCOMPARE(subjects(mails), (QStringList{"No received header", "Minutes", "Grüße aus Köln", "Newsletter",
                                               "Report <draft> & data"}));
        QList<bool> unread;
        for (const ItemRef& mail : mails)
            unread << mail->GetProperty("UnRead").toBool();
        QCOMPARE(unread, (QList<bool>{false, false, true, true, true}));
        QCOMPARE(mails[0]->GetProperty("ReceivedTime").toDateTime(), QDateTime::fromSecsSinceEpoch(1765000000));
        QCOMPARE(mails[2]->GetProperty("ReceivedTime").toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(10, 15)));
        QCOMPARE(mails[2]->GetProperty("Size").toLongLong(),
                 QFileInfo(m_store->folder("inbox") + "/new/1765950000.M1P1.mailhost").size());
        QCOMPARE(m_store->linesNaming("1765500000.M5P1.mailhost"), 1);
    }

    void mailBodies()
    {
        const std::vector<ItemRef> mails = walkFolder(olFolderInbox, "[ReceivedTime]");
        QCOMPARE(mails[2]->GetProperty("body").toString(), QString("Café at 10?\r\nSee you there."));
        QCOMPARE(mails[3]->GetProperty("Body").toString().trimmed(), QString("Hello & welcome\r\nSecond"));
        QCOMPARE(mails[4]->GetProperty("body").toString(), QString("Plain part: naïve\r\nsecond line"));
    }

    // Another program marking a mail read moves it to cur/ between list and card.
    void mailBodyAfterItMoved()
    {
        const std::vector<ItemRef> mails = walkFolder(olFolderInbox, "[ReceivedTime]");
        const QString inbox = m_store->folder("inbox");
        QVERIFY(QFile::rename(inbox + "/new/1765950000.M1P1.mailhost", inbox + "/cur/1765950000.M1P1.mailhost:2,S"));
        QVERIFY(mails[2]->GetProperty("body").toString().startsWith("Café"));
        QVERIFY(!walkFolder(olFolderInbox, "[ReceivedTime]")[2]->GetProperty("UnRead").toBool());
        QFile::remove(inbox + "/cur/1765950000.M1P1.mailhost:2,S");
        QVERIFY_EXCEPTION_THROWN(mails[2]->as<MailItem>()->Body(), std::runtime_error);
        m_store->keepAsOriginal();
    }

    void twoWalksAgree()
    {
        for (int folder : {olFolderContacts, olFolderTasks, olFolderNotes, olFolderInbox}) {
            const std::vector<ItemRef> first = walkFolder(folder, "[Start]");
            QCOMPARE(subjects(walkFolder(folder, "[Start]")), subjects(first));
            QCOMPARE(walkFolder(folder, "[Start]").size(), first.size());
        }
    }

private:
    FreshStore m_store;
};

STORE_TEST_MAIN(TestStoreReading)
#include "test_store_reading.moc"
