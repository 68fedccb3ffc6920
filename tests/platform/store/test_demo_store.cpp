#include "store_test_support.h"

#include <QProcess>

// The demo store generator: what it writes is read back whole, and today's
// calendar and the inbox are never empty.
class TestDemoStore : public QObject
{
    Q_OBJECT

private slots:
    void generatedStoreIsReadable()
    {
        TestEnvironment environment;
        StoreFixture store(environment, false);
        const QString root = environment.path("pim");
        const QDate today = appClock().now().date();
        QProcess generator;
        generator.start(qEnvironmentVariable("QUILLMOOR_BIN_DIR") + "/quillmoor_demo_store",
                        {root, "--contacts", "12", "--events", "9", "--recurring", "2", "--tasks", "7", "--notes", "4",
                         "--mails", "6", "--today", today.toString(Qt::ISODate)});
        QVERIFY(generator.waitForFinished(60000));
        QCOMPARE(generator.exitCode(), 0);
        QByteArray settings = "[Store]\r\n";
        for (const char* kind : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"})
            settings += QByteArray(kind) + "=" + root.toUtf8() + "/" + QByteArray(kind).toLower() + "\r\n";
        environment.writeSettings(settings);

        QCOMPARE(walkFolder(olFolderContacts, "[Start]").size(), size_t(12));
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(9));
        QCOMPARE(walkFolder(olFolderTasks, "[Start]").size(), size_t(7));
        QCOMPARE(walkFolder(olFolderNotes, "[Start]").size(), size_t(4));
        const std::vector<ItemRef> mails = walkFolder(olFolderInbox, "[ReceivedTime]");
        QCOMPARE(mails.size(), size_t(6));
        int unread = 0;
        for (const ItemRef& mail : mails) {
            unread += mail->GetProperty("UnRead").toBool();
            QVERIFY(mail->GetProperty("body").toString().startsWith("Hello,"));
        }
        QVERIFY(unread >= 3);

        OutlookApplication app;
        Items items = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        items.Sort("[Start]");
        items.IncludeRecurrences = true;
        const Items day =
            items.Restrict("[Start] >= \"" + today.toString("yyyy/MM/dd") + " 12:00 AM\" AND [Start] < \"" +
                           today.addDays(1).toString(" yyyy/MM/dd") + " 12:00 AM\"");
        QVERIFY(day.Count() >= 4); // three appointments and the first series
        QCOMPARE(store.linesNaming("unreadable"), 0);
    }
};

STORE_TEST_MAIN(TestDemoStore)
#include "test_demo_store.moc"
