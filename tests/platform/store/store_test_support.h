#pragma once

#include "base/event_log.h"
#include "platform/store/outlook_application.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTest>

#include <ctime>

// Store tests run in Central European time, so that the fixtures' own time
// zones (New York, UTC, floating) differ from the local one.
#define STORE_TEST_MAIN(TestClass)                                                                                     \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("TZ", "Europe/Berlin");                                                                                \
        tzset();                                                                                                       \
        QCoreApplication app(argc, argv);                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

inline QString fixturesFolder()
{
    return qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/platform/store/fixtures");
}

inline void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

// Every file under a folder with a digest of its contents.
inline QMap<QString, QByteArray> treeDigest(const QString& folder)
{
    QMap<QString, QByteArray> digest;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        digest.insert(it.filePath(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return digest;
}

// A test's own store: the fixture folders copied into its temporary folder
// and named in the section "Store" of its settings file, and an event log
// that records what the store logs.
class StoreFixture
{
public:
    explicit StoreFixture(TestEnvironment& environment, bool withFixtures = true) : m_root(environment.path("store"))
    {
        if (withFixtures)
            copyTree(fixturesFolder(), m_root);
        QByteArray settings = "[Store]\r\n";
        for (const char* kind : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"})
            settings += QByteArray(kind) + '=' + folder(QString::fromLatin1(kind)).toUtf8() + "\r\n";
        if (withFixtures)
            environment.writeSettings(settings);
        setEventLog(&log);
        keepAsOriginal();
    }
    ~StoreFixture() { setEventLog(nullptr); }

    QString folder(const QString& kind) const { return m_root + QLatin1Char('/') + kind.toLower(); }
    QString root() const { return m_root; }

    // The files present now count as the originals, which the store must leave alone.
    void keepAsOriginal() { m_original = treeDigest(m_root); }
    // The original files that were changed or removed since.
    QStringList changedOriginals() const
    {
        const QMap<QString, QByteArray> now = treeDigest(m_root);
        QStringList changed;
        for (auto it = m_original.begin(); it != m_original.end(); ++it)
            if (now.value(it.key()) != it.value())
                changed << it.key();
        return changed;
    }
    // The files that were not there at first.
    QStringList addedFiles() const
    {
        QStringList added;
        for (const QString& file : treeDigest(m_root).keys())
            if (!m_original.contains(file))
                added << file;
        return added;
    }

    // The log lines that name a file.
    int linesNaming(const QString& fileName) const { return log.text().count(fileName); }

    EventLog log;

private:
    QString m_root;
    QMap<QString, QByteArray> m_original;
};

// A test environment with its fixture store, made afresh for each test function.
class FreshStore
{
public:
    void open()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_store = std::make_unique<StoreFixture>(*m_environment);
    }
    void close()
    {
        m_store.reset();
        m_environment.reset();
    }
    StoreFixture* operator->() const { return m_store.get(); }

private:
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<StoreFixture> m_store;
};

// Every item of a default folder, sorted by the key, as one walk gives them.
inline std::vector<ItemRef> walkFolder(int folder, const QString& sortKey, bool includeRecurrences = true)
{
    OutlookApplication app;
    Items items = app.GetNamespace("MAPI").GetDefaultFolder(folder).Items();
    items.Sort(sortKey);
    items.IncludeRecurrences = includeRecurrences;
    std::vector<ItemRef> walked;
    for (ItemRef item = items.GetFirst(); item; item = items.GetNext())
        walked.push_back(item);
    return walked;
}

inline QStringList subjects(const std::vector<ItemRef>& items)
{
    QStringList list;
    for (const ItemRef& item : items)
        list << item->GetProperty("Subject").toString();
    return list;
}

// A contact as the phone's adding form makes it, saved into the contacts folder.
inline std::unique_ptr<SavableItem> saveJaneDoe()
{
    std::unique_ptr<SavableItem> item = OutlookApplication().CreateItem(olContactItem);
    auto* contact = item->as<ContactItem>();
    contact->setFullName("Jane Doe");
    contact->setCompanyName("Doe & Partners");
    contact->setHomeTelephoneNumber("030 123");
    contact->setEmail1Address("jane@doe.example");
    contact->setBusinessTelephoneNumber("030 456");
    contact->setPagerNumber("030 789");
    item->Save();
    return item;
}

// A meeting as the phone's adding form makes it, saved into the calendar.
inline std::unique_ptr<SavableItem> saveMeeting(const QDateTime& start, int minutes, const QString& subject,
                                                const QString& location, int reminderMinutes)
{
    std::unique_ptr<SavableItem> item = OutlookApplication().CreateItem(olAppointmentItem);
    auto* meeting = item->as<AppointmentItem>();
    meeting->setStart(start);
    meeting->setDuration(minutes);
    meeting->setSubject(subject);
    meeting->setBody("entered via cell phone");
    meeting->setLocation(location);
    meeting->setReminderMinutesBeforeStart(reminderMinutes);
    meeting->setReminderSet(true);
    item->Save();
    return item;
}
