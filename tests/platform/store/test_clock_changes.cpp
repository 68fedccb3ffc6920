// Days whose clocks jump, listed as khal lists the same files in the same
// time zone: all-day items on days whose midnight the clocks skip, an event
// running across such a midnight, and a daily event at a time that one of
// its days skips (it moves on by the skip; the count stays right).
#include "outlook/calendar_restrictions.h"
#include "pim_peers.h"
#include "store_test_support.h"
#include "zone_scope.h"

#include <QFile>

namespace {

QString shapesFolder()
{
    return fixturesFolder() + QStringLiteral("/exporters/calendar/");
}

// What khal's format "{start-time}|{end-time}|{title}" shows of an entry.
QString khalLine(const AppointmentItem& appointment)
{
    if (appointment.AllDayEvent())
        return QStringLiteral("||") + appointment.Subject();
    return appointment.Start().toLocalTime().toString(QStringLiteral("HH:mm")) + QLatin1Char('|') +
           appointment.End().toLocalTime().toString(QStringLiteral("HH:mm")) + QLatin1Char('|') + appointment.Subject();
}

// The entries of a day as the calendar views find them: those running at its
// start, then those starting on it.
QStringList storeDay(const QDate& day)
{
    QStringList lines;
    OutlookApplication app;
    Items items = app.GetNamespace(QStringLiteral("MAPI")).GetDefaultFolder(olFolderCalendar).Items();
    items.Sort(QStringLiteral("[Start]"));
    items.IncludeRecurrences = true;
    for (const QString& restriction : {SpanningRestriction(day), StartingRestriction(day)}) {
        Items found = items.Restrict(restriction);
        for (ItemRef item = found.GetFirst(); item; item = found.GetNext())
            lines << khalLine(*item->as<AppointmentItem>());
    }
    lines.sort();
    return lines;
}

} // namespace

class TestClockChanges : public QObject
{
    Q_OBJECT

private slots:
    void daysAsKhalListsThem_data();
    void daysAsKhalListsThem();
};

void TestClockChanges::daysAsKhalListsThem_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QStringList>("fixtures");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::newRow("Havana skips midnight")
        << "America/Havana" << QStringList{"havana-gap-allday.ics", "havana-gap-night.ics"} << QDate(2026, 3, 7) << 3;
    QTest::newRow("Beirut skips midnight")
        << "Asia/Beirut" << QStringList{"beirut-gap-allday.ics"} << QDate(2026, 3, 28) << 3;
    QTest::newRow("Cairo skips midnight")
        << "Africa/Cairo" << QStringList{"cairo-gap-allday.ics"} << QDate(2026, 4, 23) << 3;
    QTest::newRow("Santiago skips midnight")
        << "America/Santiago" << QStringList{"santiago-gap-allday.ics"} << QDate(2026, 9, 5) << 3;
    QTest::newRow("Berlin skips 02:30") << "Europe/Berlin" << QStringList{"berlin-gap-daily.ics"} << QDate(2026, 3, 26)
                                        << 7;
    QTest::newRow("Berlin file read in Havana")
        << "America/Havana" << QStringList{"berlin-gap-daily.ics"} << QDate(2026, 3, 26) << 7;
}

void TestClockChanges::daysAsKhalListsThem()
{
    QFETCH(QString, zone);
    QFETCH(QStringList, fixtures);
    QFETCH(QDate, first);
    QFETCH(int, days);
    ZoneScope scope(zone.toUtf8());
    TestEnvironment environment;
    const QString calendar = environment.path(QStringLiteral("store/calendar"));
    QVERIFY(QDir().mkpath(calendar));
    environment.writeSettings("[Store]\r\nCalendar=" + calendar.toUtf8() + "\r\n");
    for (const QString& fixture : fixtures)
        QVERIFY(QFile::copy(shapesFolder() + fixture, calendar + QLatin1Char('/') + fixture));
    const PimPeers peers(environment.path(QStringLiteral("peers")), calendar, environment.path(QStringLiteral("none")),
                         environment.path(QStringLiteral("none")), zone);
    for (QDate day = first; day < first.addDays(days); day = day.addDays(1)) {
        QStringList khal = peers.khalDay(day.toString(Qt::ISODate), QStringLiteral("{start-time}|{end-time}|{title}"));
        khal.sort();
        QCOMPARE(storeDay(day), khal);
    }
}

QTEST_GUILESS_MAIN(TestClockChanges)
#include "test_clock_changes.moc"
