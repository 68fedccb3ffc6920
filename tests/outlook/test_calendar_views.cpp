#include "outlook/appointment_line.h"
#include "outlook/calendar_restrictions.h"
#include "outlook/outlook_access.h"
#include "outlook_fixture.h"
#include "wml/card_error.h"

namespace {

const QString dayHeading = QStringLiteral("<p><i>1 day schedule:</i><br/>");
const QString weekHeading = QStringLiteral("<p><i>1 week schedule:</i><br/>");
const QString monthHeading = QStringLiteral("<p><i>1 month schedule:</i><br/>");
const QStringList footer{
    QStringLiteral("<a href=\"/ocal\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>"),
    QStringLiteral("</p></card>"), QStringLiteral("</wml>")};
const QStringList opening{Wml::prologueXml,
                          Wml::prologueDoctype,
                          QStringLiteral("<wml>"),
                          QStringLiteral("<card id=\"s1b1\" title=\"Online Calendar\">"),
                          QStringLiteral("<do type=\"prev\" label=\"Back\">"),
                          QStringLiteral("<prev/>"),
                          QStringLiteral("</do>")};

QString heading(const QString& day)
{
    return "<u>For " + day + ":</u><br/>";
}

} // namespace

class TestCalendarViews : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_store = std::make_unique<OutlookFixture>(); }
    void cleanup() { m_store.reset(); }

    void restrictionTexts();
    void appointmentLine_data();
    void appointmentLine();
    void dayView();
    void emptyDay();
    void midnightEdges();
    void allDayEvents();
    void weekSpan();
    void monthSpan();
    void recurringAsOccurrences();
    void viewLetters_data();
    void viewLetters();
    void noQuery();
    void badDate();
    void decksCompile_data();
    void decksCompile();

private:
    QStringList calendar(const QString& view, const QString& date = QStringLiteral("12/17/2026"))
    {
        m_store->bridge.Get_ocal(view, date, m_store->pagePath());
        return m_store->pageLines();
    }
    // The lines between the card's opening and its footer.
    QStringList body(const QString& view, const QString& date = QStringLiteral("12/17/2026"))
    {
        const QStringList lines = calendar(view, date);
        if (lines.mid(0, opening.size()) != opening || lines.mid(lines.size() - footer.size()) != footer)
            return QStringList{QStringLiteral("bad frame")} + lines;
        return lines.mid(opening.size(), lines.size() - opening.size() - footer.size());
    }
    void addTimed(const QString& name, const QString& start, const QString& end, const QString& summary)
    {
        m_store->addEvent(name, {"DTSTART:" + start, "DTEND:" + end, "SUMMARY:" + summary});
    }

    std::unique_ptr<OutlookFixture> m_store;
};

void TestCalendarViews::restrictionTexts()
{
    const QDate day(2026, 12, 17);
    QCOMPARE(SpanningRestriction(day),
             QStringLiteral("[Start] < \"2026/12/17 12:00 AM\" AND [End] > \"2026/12/17 12:00 AM\""));
    QCOMPARE(StartingRestriction(day),
             QStringLiteral("[Start] >= \"2026/12/17 12:00 AM\" AND [Start] < \" 2026/12/18 12:00 AM\""));
    QCOMPARE(StartingRestriction(QDate(2026, 12, 31)),
             QStringLiteral("[Start] >= \"2026/12/31 12:00 AM\" AND [Start] < \" 2027/01/01 12:00 AM\""));
}

void TestCalendarViews::appointmentLine_data()
{
    QTest::addColumn<QStringList>("event");
    QTest::addColumn<QString>("expected");
    QTest::newRow("review") << QStringList{"DTSTART:20261217T090000", "DTEND:20261217T103000", "SUMMARY:Review",
                                           "LOCATION:Room 4"}
                            << "09:00 - 10:30<br/>Review<br/> (Room 4)<br/>";
    QTest::newRow("escaped, first body line")
        << QStringList{"DTSTART:20261217T140500", "DTEND:20261217T150000", "SUMMARY:Tom & <Jerry>",
                       "LOCATION:R&D \"lab\"", "DESCRIPTION:agenda & notes\\nsecond line\\nthird"}
        << "14:05 - 15:00<br/>Tom &amp; &lt;Jerry&gt;<br/> (R&amp;D &quot;lab&quot;)<br/>agenda &amp; notes<br/>";
    QTest::newRow("all day") << QStringList{"DTSTART;VALUE=DATE:20261217", "DTEND;VALUE=DATE:20261218",
                                            "SUMMARY:Holiday"}
                             << "All day<br/>Holiday<br/>";
}

void TestCalendarViews::appointmentLine()
{
    QFETCH(QStringList, event);
    QFETCH(QString, expected);
    m_store->addEvent("e1", event);
    Items items = OpenOutlookItems(olFolderCalendar, OutlookAccess::startKey);
    QCOMPARE(FormatAppointmentLine(*items.GetFirst()->as<AppointmentItem>()), expected);
}

// Entries still running from the day before come first, without a heading;
// the entries starting on the day follow under theirs, in start order.
void TestCalendarViews::dayView()
{
    addTimed("e1", "20261217T140000", "20261217T150000", "Later");
    addTimed("e2", "20261217T090000", "20261217T100000", "Early");
    addTimed("e3", "20261216T220000", "20261217T010000", "Night shift");
    addTimed("e4", "20261218T090000", "20261218T100000", "Tomorrow");
    QCOMPARE(body("D"),
             (QStringList{dayHeading, "22:00 - 01:00<br/>Night shift<br/>",
                          heading("12/17/26") + "09:00 - 10:00<br/>Early<br/>14:00 - 15:00<br/>Later<br/>"}));
}

void TestCalendarViews::emptyDay()
{
    QCOMPARE(body("D"), (QStringList{dayHeading, QString()}));
}

// Starting exactly at midnight belongs to the day; ending exactly at that
// midnight is not running into it.
void TestCalendarViews::midnightEdges()
{
    addTimed("e1", "20261217T000000", "20261217T003000", "At midnight");
    addTimed("e2", "20261216T230000", "20261217T000000", "Ends at midnight");
    addTimed("e3", "20261217T233000", "20261218T000000", "Until the next midnight");
    QCOMPARE(body("D"), (QStringList{dayHeading, heading("12/17/26") + "00:00 - 00:30<br/>At midnight<br/>" +
                                                     "23:30 - 00:00<br/>Until the next midnight<br/>"}));
}

void TestCalendarViews::allDayEvents()
{
    m_store->addEvent("e1", {"DTSTART;VALUE=DATE:20261217", "DTEND;VALUE=DATE:20261218", "SUMMARY:Holiday"});
    m_store->addEvent("e2", {"DTSTART;VALUE=DATE:20261216", "DTEND;VALUE=DATE:20261218", "SUMMARY:Trip"});
    m_store->addEvent("e3", {"DTSTART;VALUE=DATE:20261216", "DTEND;VALUE=DATE:20261217", "SUMMARY:Yesterday"});
    QCOMPARE(body("D"),
             (QStringList{dayHeading, "All day<br/>Trip<br/>", heading("12/17/26") + "All day<br/>Holiday<br/>"}));
}

void TestCalendarViews::weekSpan()
{
    addTimed("e1", "20261216T090000", "20261216T100000", "Before");
    addTimed("e2", "20261217T090000", "20261217T100000", "First day");
    addTimed("e3", "20261223T090000", "20261223T100000", "Last day");
    addTimed("e4", "20261224T090000", "20261224T100000", "After");
    QStringList expected{weekHeading, heading("12/17/26") + "09:00 - 10:00<br/>First day<br/>"};
    for (int i = 0; i < 5; ++i)
        expected << QString();
    expected << heading("12/23/26") + "09:00 - 10:00<br/>Last day<br/>";
    QCOMPARE(body("W"), expected);
}

// 32 days: 17 December 2026 to 17 January 2027 inclusive.
void TestCalendarViews::monthSpan()
{
    addTimed("e1", "20261217T080000", "20261217T090000", "Start");
    addTimed("e2", "20270117T080000", "20270117T090000", "Last");
    addTimed("e3", "20270118T080000", "20270118T090000", "Beyond");
    const QStringList lines = body("m");
    QCOMPARE(lines.size(), 33);
    QCOMPARE(lines.first(), monthHeading);
    QCOMPARE(lines[1], heading("12/17/26") + "08:00 - 09:00<br/>Start<br/>");
    QCOMPARE(lines[32], heading("01/17/27") + "08:00 - 09:00<br/>Last<br/>");
    QCOMPARE(lines.mid(2, 30), QVector<QString>(30).toList());
}

void TestCalendarViews::recurringAsOccurrences()
{
    m_store->addEvent(
        "e1", {"DTSTART:20261201T073000", "DTEND:20261201T080000", "SUMMARY:Standup", "RRULE:FREQ=WEEKLY;BYDAY=TH,FR"});
    m_store->addEvent("e2", {"DTSTART:20261218T120000", "DTEND:20261218T130000", "SUMMARY:Lunch"});
    const QString standup = "07:30 - 08:00<br/>Standup<br/>";
    QCOMPARE(body("s"), (QStringList{weekHeading, heading("12/17/26") + standup,
                                     heading("12/18/26") + standup + "12:00 - 13:00<br/>Lunch<br/>", QString(),
                                     QString(), QString(), QString(), QString()}));
}

void TestCalendarViews::viewLetters_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("headings");
    for (const char* letter : {"D", "d", "J", "j"})
        QTest::newRow(letter) << letter << QStringList{dayHeading};
    for (const char* letter : {"W", "w", "S", "s"})
        QTest::newRow(letter) << letter << QStringList{weekHeading};
    for (const char* letter : {"M", "m"})
        QTest::newRow(letter) << letter << QStringList{monthHeading};
    // An empty view text occurs in every text: all three views, each in its own paragraph.
    QTest::newRow("empty") << "" << QStringList{dayHeading, "</p>", weekHeading, "</p>", monthHeading};
    QTest::newRow("two letters standing together") << "dj" << QStringList{dayHeading};
    QTest::newRow("two letters not standing together") << "Dj" << QStringList{"<p>"};
    QTest::newRow("unknown letter") << "X" << QStringList{"<p>"};
}

void TestCalendarViews::viewLetters()
{
    QFETCH(QString, view);
    QFETCH(QStringList, headings);
    QStringList found;
    for (const QString& line : body(view)) {
        if (line.startsWith("<p") || line == "</p>")
            found << line;
    }
    QCOMPARE(found, headings);
}

void TestCalendarViews::noQuery()
{
    addTimed("e1", "20261217T090000", "20261217T100000", "Hidden");
    QCOMPARE(body("  ", "  /  /2026"), QStringList{"<p>no parameters sent<br/>"});
}

// A date that is no date ends the deck after the view's heading with the
// error that names the "Invalid date/time" card; with no view chosen it is
// never read.
void TestCalendarViews::badDate()
{
    try {
        m_store->bridge.Get_ocal("D", "13/45/2026", m_store->pagePath());
        QFAIL("no error for a date that is no date");
    } catch (const CardError& error) {
        QCOMPARE(error.card().title, QStringLiteral("Invalid date/time"));
        QCOMPARE(error.card().line, QStringLiteral("<p>Invalid date/time.<br/>"));
        QCOMPARE(error.card().backTarget, QStringLiteral("/ocal"));
    }
    QCOMPARE(m_store->rawPageLines(), opening + QStringList{dayHeading});
    QVERIFY_EXCEPTION_THROWN(m_store->bridge.Get_ocal("W", "12/17/26", m_store->pagePath()), std::exception);
    QVERIFY_EXCEPTION_THROWN(m_store->bridge.Get_ocal("M", "ab/cd/2026", m_store->pagePath()), std::exception);
    QCOMPARE(body("X", "ab/cd/2026"), QStringList{"<p>"});
}

void TestCalendarViews::decksCompile_data()
{
    QTest::addColumn<QString>("view");
    for (const char* view : {"D", "W", "M", "", "  ", "X"})
        QTest::newRow(view) << view;
}

void TestCalendarViews::decksCompile()
{
    QFETCH(QString, view);
    const QString tricky = QStringLiteral("R&D <b>\"x\"</b> 'y' $HOME é\U0001F600");
    m_store->addEvent("e1", {"DTSTART:20261216T220000", "DTEND:20261217T010000", "SUMMARY:" + tricky,
                             "LOCATION:" + tricky, "DESCRIPTION:" + tricky + "\\n" + tricky});
    m_store->addEvent("e2", {"DTSTART;VALUE=DATE:20261220", "SUMMARY:" + tricky, "RRULE:FREQ=DAILY;COUNT=20"});
    calendar(view);
    QVERIFY_DECK_COMPILES(*m_store);
}

QTEST_GUILESS_MAIN(TestCalendarViews)
#include "test_calendar_views.moc"
