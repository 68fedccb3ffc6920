// Calendar files that other programs put into the store: a series that
// cannot be expanded in reasonable time is one item, and the views built
// over it stay quick and well-formed.
#include "platform/store/calendar_file_events.h"
#include "program_harness.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

QByteArray eventFile(const QByteArray& start, const QByteArray& rule, const QByteArray& end = "20261201T100500")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//hardening//EN\r\nBEGIN:VEVENT\r\nUID:odd-1\r\n"
           "DTSTAMP:20261201T000000Z\r\nDTSTART" +
           start + "\r\nDTEND:" + end + "\r\nSUMMARY:Odd series\r\nRRULE:" + rule +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

QByteArray everySecondOfMinute()
{
    QByteArray seconds;
    for (int i = 1; i <= 50; ++i)
        seconds += (i > 1 ? "," : "") + QByteArray::number(i);
    return "FREQ=MINUTELY;BYSECOND=" + seconds;
}

} // namespace

class TestStoreInput : public QObject
{
    Q_OBJECT

private slots:
    void seriesOrSingle_data();
    void seriesOrSingle();
    void monthViewOverDenseSeries();
};

void TestStoreInput::seriesOrSingle_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("series");
    const auto row = [](const char* name, const QByteArray& start, const QByteArray& rule, bool series,
                        const QByteArray& end = "20261201T100500") {
        QTest::newRow(name) << start << rule << end << series;
    };
    row("hourly", ":20261201T100000", "FREQ=HOURLY", true);
    row("every quarter of an hour", ":20261201T100000", "FREQ=MINUTELY;INTERVAL=15", true);
    row("daily at every half hour", ":20261201T100000", "FREQ=DAILY;BYHOUR=8,9,10,11;BYMINUTE=0,30", true);
    row("weekly, three days long", ":20261201T100000", "FREQ=WEEKLY", true, "20261204T100000");
    row("start not readable", ";TZID=Europe/Berlin:20261217T100000\xfd", "FREQ=DAILY;COUNT=5", false);
    row("weekly, a thousand years long", ":10261201T100000", "FREQ=WEEKLY", false, "20261201T100000");
    row("every minute", ":20261201T100000", "FREQ=MINUTELY", false);
    row("every second", ":20261201T100000", "FREQ=SECONDLY", false);
    row("fifty times a minute", ":20261201T100000", everySecondOfMinute(), false);
    row("daily at every five minutes of even hours", ":20261201T100000",
        "FREQ=DAILY;BYMINUTE=0,5,10,15,20,25,30,35,40,45,50,55;BYHOUR=0,2,4,6,8,10,12,14,16,18", false);
}

void TestStoreInput::seriesOrSingle()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, rule);
    QFETCH(QByteArray, end);
    QFETCH(bool, series);
    TestEnvironment env;
    QFile file(env.path(QStringLiteral("odd.ics")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(eventFile(start, rule, end));
    file.close();
    const auto events = CalendarFileEvents::read(file.fileName());
    QVERIFY(events);
    QCOMPARE(events->series.size(), size_t(series ? 1 : 0));
    QCOMPARE(events->singles.size(), size_t(series ? 0 : 1));
}

// A series that recurs fifty times a minute is too dense to expand: the month
// and day views show it as one appointment on its first day, and answer quickly.
void TestStoreInput::monthViewOverDenseSeries()
{
    ProgramHarness program;
    program.writeFile(program.store(QStringLiteral("calendar/odd.ics")),
                      eventFile(":20261201T100000", everySecondOfMinute()));
    QElapsedTimer timer;
    timer.start();
    const QByteArray month = program.get("/ocal?caltp=M&dat=12/01");
    QVERIFY(isDeck(month, QStringLiteral("Online Calendar")));
    QCOMPARE(bodyOf(month).count("Odd series"), 1);
    const QByteArray day = program.get("/ocal?caltp=D&dat=12/01");
    QCOMPARE(bodyOf(day).count("Odd series"), 1);
    qInfo("month and day view over the dense series: %lld ms", timer.elapsed());
}

QTEST_GUILESS_MAIN(TestStoreInput)
#include "test_store_input.moc"
