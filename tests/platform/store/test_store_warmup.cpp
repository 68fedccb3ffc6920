#include "platform/store/store_warmup.h"
#include "store_test_support.h"

#include <QSignalSpy>

// The store read after the start, a slice at a time between other events.
class TestStoreWarmup : public QObject
{
    Q_OBJECT

    // Counts the passes of the event loop while the warm-up runs: each is a
    // moment another event (a phone's request) would have been served.
    class LoopPasses
    {
    public:
        LoopPasses()
        {
            m_timer.setInterval(0);
            QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { ++count; });
            m_timer.start();
        }
        int count = 0;

    private:
        QTimer m_timer;
    };

    static bool waitFor(QSignalSpy& finished) { return !finished.isEmpty() || finished.wait(20000); }

private slots:
    // With slices that end at once, each slice reads one file or expands one
    // block, and the event loop runs between any two of them; every file is
    // read (a broken one logged) before any request asks.
    void readsTheFoldersBetweenEvents()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        StoreWarmup warmup(0);
        QSignalSpy finished(&warmup, &StoreWarmup::finished);
        LoopPasses passes;
        warmup.start();
        QVERIFY(warmup.isRunning());
        QVERIFY(waitFor(finished));
        QVERIFY(!warmup.isRunning());
        const int files = int(QDir(store.folder("calendar")).entryList(QDir::Files).size() +
                              QDir(store.folder("contacts")).entryList({"*.vcf"}, QDir::Files).size());
        QVERIFY2(passes.count >= files, qPrintable(QString::number(passes.count)));
        QCOMPARE(store.linesNaming("k-broken.ics"), 1);
        QCOMPARE(store.linesNaming("f-broken.vcf"), 1);

        // The requests find the folders read: nothing is parsed again.
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(12));
        QCOMPARE(walkFolder(olFolderContacts, "[Start]").size(), size_t(5));
        QCOMPARE(store.linesNaming("k-broken.ics"), 1);
        QCOMPARE(store.linesNaming("f-broken.vcf"), 1);
    }

    // A request in the middle of the warm-up gets the whole folder, and the
    // warm-up goes on from where the request left the folder.
    void requestInTheMiddle()
    {
        TestEnvironment environment;
        StoreFixture store(environment);
        StoreWarmup warmup(0);
        QSignalSpy finished(&warmup, &StoreWarmup::finished);
        warmup.start();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(warmup.isRunning());
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(12));
        QVERIFY(waitFor(finished));
        QCOMPARE(walkFolder(olFolderContacts, "[Start]").size(), size_t(5));
        QCOMPARE(store.linesNaming("k-broken.ics"), 1);
        QCOMPARE(store.linesNaming("f-broken.vcf"), 1);
    }

    // Folders that do not exist are left alone: a configured one that is
    // missing, and the defaults, which only a request creates.
    void createsNothing()
    {
        TestEnvironment environment;
        StoreFixture store(environment, false);
        const QString missing = environment.path("gone");
        environment.writeSettings("[Store]\r\nCalendar=" + missing.toUtf8() + "\r\n");
        StoreWarmup warmup;
        QSignalSpy finished(&warmup, &StoreWarmup::finished);
        warmup.start();
        QVERIFY(waitFor(finished));
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(!QFileInfo::exists(QFileInfo(environment.settingsFile()).absolutePath() + "/pim"));
        QVERIFY(store.log.text().isEmpty());
    }
};

STORE_TEST_MAIN(TestStoreWarmup)
#include "test_store_warmup.moc"
