#include "base/plain_text.h"
#include "paging/paging_agenda.h"
#include "paging/paging_texts.h"

#include <QtTest>

using namespace PagingTexts;

class PagingTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void scheduleDigestOfTheExampleDay_data();
    void scheduleDigestOfTheExampleDay();
    void subjectsFollowTheFormat();
    void reminderPageShowsTimesSubjectLocationAndFirstBodyLine_data();
    void reminderPageShowsTimesSubjectLocationAndFirstBodyLine();
    void taskDigestListsOpenTasksWithDueDates_data();
    void taskDigestListsOpenTasksWithDueDates();
    void taskDigestCountsOpenTasksNotItems();
    void taskDigestIsCutAt2000Characters();
    void cutsCountWholeCharacters();
    void restrictionCoversMidnightToMidnight();
};

namespace {

const QDate day(2026, 12, 17);
const QString cr = QStringLiteral("\r");

AgendaAppointment team()
{
    AgendaAppointment appointment;
    appointment.Start = QDateTime(day, QTime(9, 30));
    appointment.End = QDateTime(day, QTime(10, 30));
    appointment.Subject = "Team";
    appointment.Location = "Room 4";
    appointment.Body = "Agenda";
    return appointment;
}

AgendaAppointment holiday()
{
    AgendaAppointment appointment;
    appointment.Start = QDateTime(day, QTime(0, 0));
    appointment.End = QDateTime(day.addDays(1), QTime(0, 0));
    appointment.AllDayEvent = true;
    appointment.Subject = "Holiday";
    return appointment;
}

AgendaTask task(const QString& subject, int percent = 0, const QDateTime& due = QDate(4501, 1, 1).startOfDay())
{
    AgendaTask item;
    item.Subject = subject;
    item.PercentComplete = percent;
    item.DueDate = due;
    return item;
}

const QDateTime now(day, QTime(8, 0));

} // namespace

void PagingTextsTest::scheduleDigestOfTheExampleDay_data()
{
    QTest::addColumn<bool>("withAppointments");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("body");
    QTest::newRow("standard") << true << int(MailFormat::Standard)
                              << "For 12/17/26:\r\r09:30-10:30 :\r Team\r (Room 4)\rAgenda\r\rAll day\r Holiday\r";
    QTest::newRow("compact") << true << int(MailFormat::Compact) << "\r09:30-10:30 :\r Team\r\rAll day\r Holiday\r";
    QTest::newRow("standard, no appointments") << false << int(MailFormat::Standard) << "For 12/17/26:\r";
    QTest::newRow("compact, no appointments") << false << int(MailFormat::Compact) << "";
}

void PagingTextsTest::scheduleDigestOfTheExampleDay()
{
    QFETCH(bool, withAppointments);
    QFETCH(int, format);
    QFETCH(QString, body);
    std::vector<AgendaAppointment> appointments;
    if (withAppointments)
        appointments = {team(), holiday()};
    QCOMPARE(scheduleDigest(appointments, day, MailFormat(format)), body);
}

void PagingTextsTest::subjectsFollowTheFormat()
{
    QCOMPARE(scheduleSubject(MailFormat::Standard), QString("My today's schedule"));
    QCOMPARE(scheduleSubject(MailFormat::Compact), QString("Schedule"));
    QCOMPARE(taskSubject(MailFormat::Standard), QString("Tasks"));
    QCOMPARE(taskSubject(MailFormat::Compact), QString("My Task List"));
}

void PagingTextsTest::reminderPageShowsTimesSubjectLocationAndFirstBodyLine_data()
{
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("page");
    QTest::newRow("full") << false << "Room 4"
                          << "Agenda"
                          << "Calendar item:\r12/17 09:30 - 10:30\r Team\r (Room 4)\rAgenda\r";
    QTest::newRow("multi-line body") << false << ""
                                     << "First line\r\nSecond line"
                                     << "Calendar item:\r12/17 09:30 - 10:30\r Team\rFirst line\r";
    QTest::newRow("all day, nothing else") << true << ""
                                           << ""
                                           << "Calendar item:\rAll day\r Team\r";
}

void PagingTextsTest::reminderPageShowsTimesSubjectLocationAndFirstBodyLine()
{
    QFETCH(bool, allDay);
    QFETCH(QString, location);
    QFETCH(QString, body);
    QFETCH(QString, page);
    AgendaAppointment appointment = team();
    appointment.AllDayEvent = allDay;
    appointment.Location = location;
    appointment.Body = body;
    QCOMPARE(reminderPage(appointment), page);
}

void PagingTextsTest::taskDigestListsOpenTasksWithDueDates_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("digest");
    QTest::newRow("standard") << int(MailFormat::Standard)
                              << "-Report\r Due:12/24/26\r\r-Call Ann\r Due:12/18/26 3:00 PM\r\r-Someday\r";
    QTest::newRow("compact") << int(MailFormat::Compact) << "-Report\r-Call Ann\r-Someday\r";
}

void PagingTextsTest::taskDigestListsOpenTasksWithDueDates()
{
    QFETCH(int, format);
    QFETCH(QString, digest);
    const std::vector<AgendaTask> tasks = {task("Report", 60, QDateTime(QDate(2026, 12, 24), QTime(0, 0))),
                                           task("Done already", 100, QDateTime(QDate(2026, 12, 1), QTime(0, 0))),
                                           task("Call Ann", 0, QDateTime(QDate(2026, 12, 18), QTime(15, 0))),
                                           task("Someday")};
    QCOMPARE(taskDigest(tasks, now, MailFormat(format)), digest);
}

void PagingTextsTest::taskDigestCountsOpenTasksNotItems()
{
    std::vector<AgendaTask> tasks;
    for (int i = 0; i < 120; ++i)
        tasks.push_back(task(QStringLiteral("done %1").arg(i), 100));
    for (int i = 0; i < 120; ++i)
        tasks.push_back(task(QStringLiteral("t%1").arg(i)));
    const QString digest = taskDigest(tasks, now, MailFormat::Compact);
    QCOMPARE(digest.count(cr), 99);
    QVERIFY(digest.startsWith("-t0\r"));
    QVERIFY(digest.endsWith("-t98\r"));
    QVERIFY(!digest.contains("done"));
}

void PagingTextsTest::taskDigestIsCutAt2000Characters()
{
    const QString sixty = QString(60, QLatin1Char('x'));
    std::vector<AgendaTask> tasks(60, task(sixty));
    const QString digest = taskDigest(tasks, now, MailFormat::Compact);
    QCOMPARE(digest.size(), 2000);
    QVERIFY(digest.startsWith("-" + QString(50, QLatin1Char('x')) + cr + "-"));
    // 52 characters a line: the cut falls inside the 39th line.
    QCOMPARE(digest.mid(38 * 52), "-" + QString(23, QLatin1Char('x')));
}

void PagingTextsTest::cutsCountWholeCharacters()
{
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const QString subject = clef.repeated(60);
    const QString digest = taskDigest({task(subject)}, now, MailFormat::Compact);
    QCOMPARE(digest, "-" + clef.repeated(50) + cr);
    QCOMPARE(PlainText::firstCharacters("ab" + clef + "c", 3), "ab" + clef);
    QCOMPARE(PlainText::firstCharacters("abc", 10), QString("abc"));
}

void PagingTextsTest::restrictionCoversMidnightToMidnight()
{
    QCOMPARE(PagingRestriction::startingBetween(day, day.addDays(15)),
             QString("[Start] >= \"2026/12/17 12:00 AM\" AND [Start] < \" 2027/01/01 12:00 AM\""));
}

QTEST_GUILESS_MAIN(PagingTextsTest)
#include "test_paging_texts.moc"
