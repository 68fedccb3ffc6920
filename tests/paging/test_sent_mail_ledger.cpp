#include "base/event_log.h"
#include "paging/sent_mail_ledger.h"
#include "test_support.h"

#include <QtTest>

// The paging server's ledger as a file: what one run writes the next one
// reads, whatever the time zone of the keys, and a damaged file is said and
// taken as empty.
class SentMailLedgerTest : public QObject
{
    Q_OBJECT
private slots:
    void liesBesideTheSettingsWhenPortable();
    void whatOneRunWritesTheNextReads();
    void unreadableFile_data();
    void unreadableFile();
};

void SentMailLedgerTest::liesBesideTheSettingsWhenPortable()
{
    TestEnvironment env;
    QCOMPARE(SentMailLedger::pathFor(env.settingsFile()), env.path(QStringLiteral("quillmoor_wap.sent.json")));
}

void SentMailLedgerTest::whatOneRunWritesTheNextReads()
{
    TestEnvironment env;
    const QString path = SentMailLedger::pathFor(env.settingsFile());
    const QDateTime start(QDate(2026, 12, 17), QTime(10, 0), Qt::OffsetFromUTC, 3600);
    const ReminderLedger::Key review{QStringLiteral("uid-1"), start, start.addSecs(-900)};
    {
        SentMailLedger ledger;
        ledger.open(path);
        ledger.insert(review);
        ledger.setLastDay(OutgoingMail::Schedule, QDate(2026, 12, 17));
    }
    SentMailLedger next;
    next.open(path);
    // The same instants, as the store gives them in another zone.
    QVERIFY(next.contains({QStringLiteral("uid-1"), start.toUTC(), start.addSecs(-900).toOffsetFromUtc(-18000)}));
    QVERIFY(!next.contains({QStringLiteral("uid-2"), start, start.addSecs(-900)}));
    QCOMPARE(next.lastDay(OutgoingMail::Schedule), QDate(2026, 12, 17));
    QVERIFY(!next.lastDay(OutgoingMail::TaskList).isValid());
    next.forgetStartedBefore(start.addSecs(1));
    SentMailLedger pruned;
    pruned.open(path);
    QVERIFY(!pruned.contains(review));
    QCOMPARE(pruned.lastDay(OutgoingMail::Schedule), QDate(2026, 12, 17));
}

void SentMailLedgerTest::unreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("logged");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray("{\"reminders\": [{\"item\": \"uid-1\"") << true;
    QTest::newRow("not an object") << QByteArray("[]") << true;
}

void SentMailLedgerTest::unreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, logged);
    TestEnvironment env;
    EventLog log;
    setEventLog(&log);
    const QString path = SentMailLedger::pathFor(env.settingsFile());
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    SentMailLedger ledger;
    ledger.open(path);
    QVERIFY(!ledger.lastDay(OutgoingMail::TaskList).isValid());
    QCOMPARE(
        log.text().contains(QStringLiteral("The ledger of sent mail ") + path + QStringLiteral(" could not be read: ")),
        logged);
    setEventLog(nullptr);
}

QTEST_GUILESS_MAIN(SentMailLedgerTest)
#include "test_sent_mail_ledger.moc"
