#include "store_test_support.h"

#include "platform/store/pim_store.h"

#include <fcntl.h>
#include <sys/stat.h>

// Where the folders are, what happens when one is missing, and how the
// cache follows changes that other programs make.
class TestStoreFolders : public QObject
{
    Q_OBJECT

    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    static QByteArray card(const QString& uid, const QString& family)
    {
        return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n")
            .arg(uid, family)
            .toUtf8();
    }

    static QStringList contactNames()
    {
        QStringList names;
        for (const ItemRef& item : walkFolder(olFolderContacts, "[Start]"))
            names << item->as<ContactItem>()->LastName();
        return names;
    }

private slots:
    void defaultsAreCreatedBesideTheSettings()
    {
        TestEnvironment environment;
        StoreFixture store(environment, false);
        const QString root = QFileInfo(environment.settingsFile()).absolutePath() + "/pim";
        QVERIFY(!QFileInfo::exists(root));
        OutlookApplication app;
        const OutlookNamespace mapi = app.GetNamespace("MAPI");
        QCOMPARE(mapi.GetDefaultFolder(olFolderContacts).FolderPath(), root + "/contacts");
        QCOMPARE(mapi.GetDefaultFolder(olFolderCalendar).FolderPath(), root + "/calendar");
        QCOMPARE(mapi.GetDefaultFolder(olFolderTasks).FolderPath(), root + "/tasks");
        QCOMPARE(mapi.GetDefaultFolder(olFolderNotes).FolderPath(), root + "/notes");
        QCOMPARE(mapi.GetDefaultFolder(olFolderInbox).FolderPath(), root + "/inbox");
        for (const char* folder : {"contacts", "calendar", "tasks", "notes", "inbox/new", "inbox/cur", "inbox/tmp"})
            QVERIFY2(QFileInfo(root + "/" + folder).isDir(), folder);
        QCOMPARE(mapi.GetDefaultFolder(olFolderInbox).Items().Count(), 0);
    }

    void missingConfiguredFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("folder");
        QTest::newRow("contacts") << "Contacts" << int(olFolderContacts);
        QTest::newRow("calendar") << "Calendar" << int(olFolderCalendar);
        QTest::newRow("tasks") << "Tasks" << int(olFolderTasks);
        QTest::newRow("notes") << "Notes" << int(olFolderNotes);
        QTest::newRow("inbox") << "Inbox" << int(olFolderInbox);
    }

    void missingConfiguredFolder()
    {
        QFETCH(QString, key);
        QFETCH(int, folder);
        TestEnvironment environment;
        const QString missing = environment.path("gone/" + key);
        environment.writeSettings("[Store]\r\n" + key.toUtf8() + "=" + missing.toUtf8() + "\r\n");
        OutlookApplication app;
        try {
            app.GetNamespace("MAPI").GetDefaultFolder(folder);
            QFAIL("a missing folder was accepted");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString(error.what()).contains(missing), error.what());
        }
        QVERIFY(!QFileInfo::exists(missing));
    }

    void inboxMustBeAMaildir()
    {
        TestEnvironment environment;
        QVERIFY(QDir().mkpath(environment.path("mail/INBOX/cur")));
        environment.writeSettings("[Store]\r\nInbox=" + environment.path("mail").toUtf8() + "\r\n");
        QVERIFY_EXCEPTION_THROWN(OutlookApplication().GetNamespace("MAPI").GetDefaultFolder(olFolderInbox),
                                 std::runtime_error);
        environment.writeSettings("[Store]\r\nInbox=" + environment.path("mail/INBOX").toUtf8() + "\r\n");
        QCOMPARE(OutlookApplication().GetNamespace("MAPI").GetDefaultFolder(olFolderInbox).Items().Count(), 0);
    }

    // One vdir holding events and tasks, as khal and todoman may share one.
    void folderSharedByTwoKinds()
    {
        TestEnvironment environment;
        StoreFixture store(environment, false);
        const QString shared = environment.path("shared");
        QVERIFY(QDir().mkpath(shared));
        environment.writeSettings("[Store]\r\nCalendar=" + shared.toUtf8() + "\r\nTasks=" + shared.toUtf8() + "\r\n");
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(0));
        QCOMPARE(walkFolder(olFolderTasks, "[Start]").size(), size_t(0));
        QVERIFY(QFile::copy(fixturesFolder() + "/calendar/a-review.ics", shared + "/event.ics"));
        QVERIFY(QFile::copy(fixturesFolder() + "/tasks/a-nodates.ics", shared + "/task.ics"));
        QCOMPARE(subjects(walkFolder(olFolderCalendar, "[Start]", false)), QStringList{"Review & plan"});
        QCOMPARE(subjects(walkFolder(olFolderTasks, "[Start]")), QStringList{"Water the plants"});
    }

    // A folder of collections: new collections and files in any of them are
    // seen at the next walk; hidden folders are no collections.
    void collectionsFollowChanges()
    {
        TestEnvironment environment;
        StoreFixture store(environment, false);
        const QString books = environment.path("books");
        for (const char* folder : {"books/work", "books/.git"})
            QVERIFY(QDir().mkpath(environment.path(folder)));
        environment.writeSettings("[Store]\r\nContacts=" + books.toUtf8() + "\r\n");
        writeFile(books + "/work/a.vcf", card("a", "Adams"));
        writeFile(books + "/.git/b.vcf", card("b", "Hidden"));
        writeFile(books + "/top.vcf", card("t", "Top"));
        QCOMPARE(contactNames(), (QStringList{"Top", "Adams"}));

        QVERIFY(QDir().mkpath(books + "/private"));
        writeFile(books + "/private/c.vcf", card("c", "Clark"));
        QCOMPARE(contactNames(), (QStringList{"Top", "Clark", "Adams"}));
        writeFile(books + "/work/d.vcf", card("d", "Dorn"));
        QCOMPARE(contactNames(), (QStringList{"Top", "Clark", "Adams", "Dorn"}));
        QVERIFY(QDir(books + "/private").removeRecursively());
        QCOMPARE(contactNames(), (QStringList{"Top", "Adams", "Dorn"}));
        std::unique_ptr<SavableItem> added = OutlookApplication().CreateItem(olContactItem);
        added->as<ContactItem>()->setFullName("Eve Early");
        added->Save();
        QCOMPARE(QFileInfo(added->savedFile()).dir().path(), books + "/work");
        QVERIFY(contactNames().contains("Early"));
    }

    void creatingIntoAMissingFolderFails()
    {
        TestEnvironment environment;
        environment.writeSettings("[Store]\r\nNotes=" + environment.path("nowhere").toUtf8() + "\r\n");
        QVERIFY_EXCEPTION_THROWN(OutlookApplication().CreateItem(olNoteItem), std::runtime_error);
    }

    void relativeFolderIsBesideTheSettings()
    {
        TestEnvironment environment;
        QVERIFY(QDir().mkpath(environment.path("mine/cards")));
        environment.writeSettings("[Store]\r\nContacts=mine/cards\r\n");
        QCOMPARE(OutlookApplication().GetNamespace("MAPI").GetDefaultFolder(olFolderContacts).FolderPath(),
                 environment.path("mine/cards"));
    }

    void otherProgramsChangesAreSeen()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        const QString contacts = store.folder("contacts");
        QCOMPARE(contactNames().size(), 5);

        writeFile(contacts + "/g-new.vcf", card("new", "Newcomer"));
        QCOMPARE(contactNames().last(), QString("Newcomer"));

        writeFile(contacts + "/g-new.vcf", card("new", "Renamed person"));
        QCOMPARE(contactNames().last(), QString("Renamed person"));

        QVERIFY(QFile::remove(contacts + "/b-mueller.vcf"));
        QCOMPARE(contactNames(), (QStringList{"Smith", "", "Support", "Old", "Renamed person"}));

        // A sync tool replaces files by renaming a new one over them.
        writeFile(contacts + "/.tmp-sync", card("contact-smith", "Smythe"));
        QVERIFY(::rename(QFile::encodeName(contacts + "/.tmp-sync"), QFile::encodeName(contacts + "/a-smith.vcf")) ==
                0);
        QCOMPARE(contactNames().first(), QString("Smythe"));
    }

    // An unchanged file is not read again: two walks of an unchanged folder
    // give the very items of the first, and a broken file is logged once.
    void unchangedFilesAreNotParsedAgain()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        const std::vector<ItemRef> first = walkFolder(olFolderContacts, "[Start]");
        const std::vector<ItemRef> second = walkFolder(olFolderContacts, "[Start]");
        QCOMPARE(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            QCOMPARE(second[i].get(), first[i].get());
        QCOMPARE(store.linesNaming("f-broken.vcf"), 1);

        // A file that changed is read again, the others are kept.
        writeFile(store.folder("contacts") + "/b-mueller.vcf", card("contact-mueller", "Mueller"));
        const std::vector<ItemRef> third = walkFolder(olFolderContacts, "[Start]");
        QCOMPARE(third[0].get(), first[0].get());
        QCOMPARE(third[1]->as<ContactItem>()->LastName(), QString("Mueller"));
        QCOMPARE(store.linesNaming("f-broken.vcf"), 1);
    }

    // A file replaced by one of the same size and modification time, as cp -p,
    // rsync -a and tar x replace it (a new file renamed over the old one), or
    // rewritten in place with its times put back.
    void sameSizeReplacementIsSeen_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("renamed over it") << true;
        QTest::newRow("rewritten in place") << false;
    }

    void sameSizeReplacementIsSeen()
    {
        QFETCH(bool, renamed);
        TestEnvironment environment;
        StoreFixture store(environment);
        const QString path = store.folder("contacts") + "/b-mueller.vcf";
        QCOMPARE(contactNames().at(1), QString("Müller"));
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(path), &before), 0);
        const QByteArray same = card("contact-mueller", "Mxxller");
        QCOMPARE(qint64(same.size()), qint64(before.st_size));
        const QString written = renamed ? store.folder("contacts") + "/.b-mueller.vcf.part" : path;
        writeFile(written, same);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(written), times, 0), 0);
        if (renamed)
            QCOMPARE(::rename(QFile::encodeName(written), QFile::encodeName(path)), 0);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(path), &after), 0);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(contactNames().at(1), QString("Mxxller"));
    }

    void brokenFileIsLoggedOnceAndReadWhenMended()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(12));
        QCOMPARE(store.linesNaming("k-broken.ics"), 1);
        QVERIFY(store.log.text().contains("Store: skipped the unreadable file " + store.folder("calendar") +
                                          "/k-broken.ics"));
        writeFile(
            store.folder("calendar") + "/k-broken.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:mended\r\nDTSTAMP:20261201T000000Z\r\n"
            "DTSTART:20270301T100000Z\r\nSUMMARY:Mended\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(13));
        QCOMPARE(store.linesNaming("k-broken.ics"), 1);
    }

    // A file that still cannot be read is logged once, with why.
    void unreadableFileIsLoggedWithItsReason_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no calendar") << int(olFolderCalendar) << "calendar/odd.ics" << QByteArray("just some text\r\n")
                                     << "it holds no readable iCalendar data";
        QTest::newRow("vCalendar 1.0")
            << int(olFolderCalendar) << "calendar/old.ics"
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20261217T100000\r\n"
                          "SUMMARY:Old\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << "it is a vCalendar 1.0 file";
        QTest::newRow("a task file of another version")
            << int(olFolderTasks) << "tasks/three.ics"
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:3.0\r\nBEGIN:VTODO\r\nUID:t\r\nSUMMARY:T\r\n"
                          "END:VTODO\r\nEND:VCALENDAR\r\n")
            << "its calendar version is not 2.0";
        QTest::newRow("no vCard") << int(olFolderContacts) << "contacts/odd.vcf" << QByteArray("BEGIN:NOTHING\r\n")
                                  << "it holds no readable vCard";
    }

    void unreadableFileIsLoggedWithItsReason()
    {
        QFETCH(int, folder);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        TestEnvironment environment;
        StoreFixture store(environment);
        writeFile(store.root() + "/" + file, contents);
        walkFolder(folder, "[Start]");
        walkFolder(folder, "[Start]");
        const QString line = "Store: skipped the unreadable file " + store.root() + "/" + file + ": " + reason;
        QVERIFY2(store.log.text().contains(line), qPrintable(store.log.text()));
        QCOMPARE(store.linesNaming(file), 1);
    }

    void mailsFollowTheirFlags()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        const QString inbox = store.folder("inbox");
        QVERIFY(walkFolder(olFolderInbox, "[ReceivedTime]")[3]->GetProperty("UnRead").toBool());
        QVERIFY(QFile::rename(inbox + "/new/1765980000.M6P1.mailhost", inbox + "/cur/1765980000.M6P1.mailhost:2,S"));
        const std::vector<ItemRef> mails = walkFolder(olFolderInbox, "[ReceivedTime]");
        QCOMPARE(mails[3]->GetProperty("Subject").toString(), QString("Newsletter"));
        QVERIFY(!mails[3]->GetProperty("UnRead").toBool());
    }

    // The walk holds the items as they were when Items was taken.
    void aWalkIsASnapshot()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        Items items = OutlookApplication().GetNamespace("MAPI").GetDefaultFolder(olFolderContacts).Items();
        QVERIFY(QFile::remove(store.folder("contacts") + "/a-smith.vcf"));
        QCOMPARE(items.GetFirst()->as<ContactItem>()->LastName(), QString("Smith"));
        QCOMPARE(contactNames().size(), 4);
    }
};

STORE_TEST_MAIN(TestStoreFolders)
#include "test_store_folders.moc"
