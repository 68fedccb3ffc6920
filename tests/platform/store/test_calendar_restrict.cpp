#include "store_test_support.h"

// The calendar folder under the restriction texts that the calendar views and
// the paging server build: recurrences, time zones, all-day events and the
// midnight edges of a day.
class TestCalendarRestrict : public QObject
{
    Q_OBJECT

    // The two texts of one day, exactly as the day schedule builds them.
    static QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
    static QString spanningText(const QDate& day)
    {
        const QString midnight = quoted(day.toString("yyyy/MM/dd") + " 12:00 AM");
        return "[Start] < " + midnight + " AND [End] > " + midnight;
    }
    static QString startingText(const QDate& day)
    {
        return "[Start] >= " + quoted(day.toString("yyyy/MM/dd") + " 12:00 AM") + " AND [Start] < " +
               quoted(day.addDays(1).toString(" yyyy/MM/dd") + " 12:00 AM");
    }

    static std::vector<ItemRef> restricted(const QString& text, bool includeRecurrences = true, bool sorted = true)
    {
        OutlookApplication app;
        Items items = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        if (sorted)
            items.Sort("[Start]");
        items.IncludeRecurrences = includeRecurrences;
        Items matching = items.Restrict(text);
        std::vector<ItemRef> found;
        for (ItemRef item = matching.GetFirst(); item; item = matching.GetNext())
            found.push_back(item);
        return found;
    }

    // The one item found. The pointer keeps it alive: the list it came in is
    // most often a temporary, gone at the end of the caller's statement.
    static std::shared_ptr<const AppointmentItem> only(const std::vector<ItemRef>& items)
    {
        if (items.size() != 1)
            throw std::logic_error("expected one item, got " + std::to_string(items.size()));
        return first(items);
    }
    static std::shared_ptr<const AppointmentItem> first(const std::vector<ItemRef>& items)
    {
        return std::shared_ptr<const AppointmentItem>(items.front(), items.front()->as<AppointmentItem>());
    }

private slots:
    void init() { m_store.open(); }
    void cleanup() { m_store.close(); }

    void day_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("spanning");
        QTest::addColumn<QStringList>("starting");
        const QDate d17(2026, 12, 17);
        // The night shift runs into the 17th; the event ending at its midnight does not.
        QTest::newRow("17th") << d17 << QStringList{"Night shift"}
                              << QStringList{"Holiday", "Review & plan", "Team meeting (moved)", "Call with New York"};
        // Starting exactly at midnight belongs to the day; the holiday ends at that midnight.
        QTest::newRow("18th") << d17.addDays(1) << QStringList{}
                              << QStringList{"Starts at midnight", "Birthday", "Floating breakfast", "UTC call"};
        QTest::newRow("extra date") << d17.addDays(2) << QStringList{} << QStringList{"Team meeting"};
        QTest::newRow("trip begins") << d17.addDays(3) << QStringList{} << QStringList{"Trip"};
        QTest::newRow("trip goes on") << d17.addDays(4) << QStringList{"Trip"} << QStringList{"Standup"};
        QTest::newRow("trip's last day") << d17.addDays(5) << QStringList{"Trip"} << QStringList{};
        QTest::newRow("trip ended") << d17.addDays(6) << QStringList{} << QStringList{};
        QTest::newRow("excluded date") << d17.addDays(7) << QStringList{} << QStringList{};
        QTest::newRow("last of the count") << QDate(2027, 1, 7) << QStringList{} << QStringList{"Team meeting"};
        QTest::newRow("after the count") << QDate(2027, 1, 14) << QStringList{} << QStringList{};
        QTest::newRow("endless series") << QDate(2031, 1, 6) << QStringList{} << QStringList{"Standup"};
        QTest::newRow("before any series") << QDate(2019, 12, 30) << QStringList{} << QStringList{};
        QTest::newRow("yearly all-day") << QDate(1999, 12, 18) << QStringList{} << QStringList{"Birthday"};
    }

    void day()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, spanning);
        QFETCH(QStringList, starting);
        QCOMPARE(subjects(restricted(spanningText(day))), spanning);
        QCOMPARE(subjects(restricted(startingText(day))), starting);
    }

    void timesComeOutLocal()
    {
        const auto newYork = only(restricted("[Start] = \"2026/12/17 3:00 PM\""));
        QCOMPARE(newYork->Subject(), QString("Call with New York"));
        QCOMPARE(newYork->End(), QDateTime(QDate(2026, 12, 17), QTime(16, 0)));
        QCOMPARE(only(restricted("[Start] = \"2026/12/18 1:00 PM\""))->Subject(), QString("UTC call"));
        QCOMPARE(only(restricted("[Start] = \"2026/12/18 8:00 AM\""))->Duration(), 45);
    }

    void allDayEvents()
    {
        const auto holiday = first(restricted(startingText(QDate(2026, 12, 17))));
        QVERIFY(holiday->AllDayEvent());
        QCOMPARE(holiday->Start(), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
        QCOMPARE(holiday->End(), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
        const auto trip = only(restricted(startingText(QDate(2026, 12, 20))));
        QCOMPARE(trip->End(), QDateTime(QDate(2026, 12, 23), QTime(0, 0)));
    }

    void appointmentProperties()
    {
        const auto review = only(restricted("[Start] = \"2026/12/17 9:00 AM\""));
        QCOMPARE(review->End(), QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
        QVERIFY(!review->AllDayEvent());
        QCOMPARE(review->Location(), QString("Room <4>"));
        QCOMPARE(review->Body(), QString("Agenda\r\nsecond line"));
        QVERIFY(review->ReminderSet());
        QCOMPARE(review->ReminderMinutesBeforeStart(), 15);
        QCOMPARE(review->GetProperty("reminderminutesbeforestart").toInt(), 15);
        const auto meeting = only(restricted(startingText(QDate(2026, 12, 10))));
        QCOMPARE(meeting->Start(), QDateTime(QDate(2026, 12, 10), QTime(10, 0)));
        QCOMPARE(meeting->End(), QDateTime(QDate(2026, 12, 10), QTime(11, 0)));
        QVERIFY(meeting->ReminderSet());
        QCOMPARE(meeting->ReminderMinutesBeforeStart(), 10);
        // An overridden occurrence carries what its own component says.
        const auto moved = only(restricted("[Start] = \"2026/12/17 2:00 PM\""));
        QCOMPARE(moved->Subject(), QString("Team meeting (moved)"));
        QVERIFY(!moved->ReminderSet());
    }

    // The paging server looks 15 days ahead from today.
    void fifteenDays()
    {
        const QString text = "[Start] >= \"2026/12/17 12:00 AM\" AND [Start] < \" 2027/01/01 12:00 AM\"";
        const QStringList found = subjects(restricted(text));
        QCOMPARE(found.count("Team meeting"), 2); // the extra date and the 31st
        QCOMPARE(found.count("Standup"), 2);
        QCOMPARE(found.size(), 4 + 4 + 1 + 1 + 1 + 1 + 1); // 17th, 18th, 19th, trip, 21st, 28th, 31st
    }

    void withoutRecurrences()
    {
        QCOMPARE(subjects(restricted(startingText(QDate(2026, 12, 17)), false)),
                 (QStringList{"Holiday", "Review & plan", "Call with New York"}));
        QCOMPARE(subjects(restricted(startingText(QDate(2026, 12, 3)), false)), QStringList{"Team meeting"});
        QCOMPARE(subjects(restricted(startingText(QDate(2026, 12, 10)), false)), QStringList{});
        QCOMPARE(walkFolder(olFolderCalendar, "[Start]", false).size(), size_t(12));
        QCOMPARE(m_store->linesNaming("k-broken.ics"), 1);
    }

    void orderWithoutSortIsTheFiles()
    {
        QCOMPARE(subjects(restricted(startingText(QDate(2026, 12, 17)), true, false)),
                 (QStringList{"Review & plan", "Call with New York", "Holiday", "Team meeting (moved)"}));
    }

    void twoWalksAgree()
    {
        const QString text = "[Start] >= \"2026/12/01 12:00 AM\" AND [Start] < \"2027/02/01 12:00 AM\"";
        const std::vector<ItemRef> first = restricted(text);
        const std::vector<ItemRef> second = restricted(text);
        QCOMPARE(second.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            QCOMPARE(second[i]->GetProperty("Subject"), first[i]->GetProperty("Subject"));
            QCOMPARE(second[i]->GetProperty("Start"), first[i]->GetProperty("Start"));
        }
    }

    void restrictOfRestrict()
    {
        OutlookApplication app;
        Items items = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        items.Sort("[Start]");
        items.IncludeRecurrences = true;
        Items december = items.Restrict("[Start] >= \"2026/12/01 12:00 AM\" AND [Start] < \"2027/01/01 12:00 AM\"");
        Items late = december.Restrict("[End] > \"2026/12/31 12:00 AM\"");
        QCOMPARE(late.Count(), 1);
        QCOMPARE(late.GetFirst()->GetProperty("Start").toDateTime(), QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
        QVERIFY(!late.GetNext());
    }

    void filterTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("leading blank") << "[Start] >= \" 2026/12/17 12:00 AM\" AND [Start] < \" 2026/12/18 12:00 AM\""
                                       << 4;
        QTest::newRow("lower-case and") << "[Start] >= \"2026/12/17 12:00 AM\" and [Start] < \"2026/12/18\"" << 4;
        QTest::newRow("inclusive end") << "[Start] >= \"2026/12/17 9:00 AM\" AND [Start] <= \"2026/12/17 2:00 PM\""
                                       << 2;
        QTest::newRow("exclusive start") << "[Start] > \"2026/12/17 9:00 AM\" AND [Start] < \"2026/12/17 2:01 PM\""
                                         << 1;
        QTest::newRow("24-hour time") << "[Start] = \"2026/12/17 14:00\"" << 1;
        QTest::newRow("noon") << "[Start] >= \"2026/12/18 12:00 PM\" AND [Start] < \"2026/12/18 1:00 PM\"" << 0;
        QTest::newRow("single quotes") << "[End] = '2026/12/17 10:30 AM'" << 1;
    }

    void filterTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(int(restricted(text).size()), count);
    }

    void refusedFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("operator") << "[Start] >> \"2026/12/17 12:00 AM\"";
        QTest::newRow("month 13") << "[Start] >= \"2026/13/17 12:00 AM\"";
        QTest::newRow("hour 13 PM") << "[Start] >= \"2026/12/17 13:00 PM\"";
        QTest::newRow("or") << "[Start] >= \"2026/12/17\" OR [End] < \"2026/12/18\"";
        QTest::newRow("unquoted") << "[Start] >= 2026/12/17";
        QTest::newRow("trailing text") << "[Start] >= \"2026/12/17\" AND";
    }

    void refusedFilters()
    {
        QFETCH(QString, text);
        OutlookApplication app;
        Items items = app.GetNamespace("MAPI").GetDefaultFolder(olFolderCalendar).Items();
        QVERIFY_EXCEPTION_THROWN(items.Restrict(text), std::invalid_argument);
    }

private:
    FreshStore m_store;
};

STORE_TEST_MAIN(TestCalendarRestrict)
#include "test_calendar_restrict.moc"
