// Calendar files that other programs put into the store: a series that
// cannot be expanded in reasonable time is one item, and the views built
// over it stay quick and well-formed.
#include "platform/calendar_file_events.h"
#include "program_harness.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

QByteArray eventFile(const QByteArray& start, const QByteArray& rule)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//hardening//EN\r\nBEGIN:VEVENT\r\nUID:odd-1\r\n"
           "DTSTAMP:20261201T000000Z\r\nDTSTART" +
           start + "\r\nDTEND:20261201T100500\r\nSUMMARY:Odd series\r\nRRULE:" + rule +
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
    QTest::addColumn<bool>("series");
    QTest::newRow("hourly") << QByteArray(":20261201T100000") << QByteArray("FREQ=HOURLY") << true;
    QTest::newRow("every quarter of an hour")
        << QByteArray(":20261201T100000") << QByteArray("FREQ=MINUTELY;INTERVAL=15") << true;
    QTest::newRow("daily at every half hour")
        << QByteArray(":20261201T100000") << QByteArray("FREQ=DAILY;BYHOUR=8,9,10,11;BYMINUTE=0,30") << true;
    QTest::newRow("start not readable") << QByteArray(";TZID=Europe/Berlin:20261217T100000\xfd")
                                        << QByteArray("FREQ=DAILY;COUNT=5") << false;
    QTest::newRow("every minute") << QByteArray(":20261201T100000") << QByteArray("FREQ=MINUTELY") << false;
    QTest::newRow("every second") << QByteArray(":20261201T100000") << QByteArray("FREQ=SECONDLY") << false;
    QTest::newRow("fifty times a minute") << QByteArray(":20261201T100000") << everySecondOfMinute() << false;
    QTest::newRow("daily at every minute")
        << QByteArray(":20261201T100000")
        << QByteArray("FREQ=DAILY;BYMINUTE=0,5,10,15,20,25,30,35,40,45,50,55;BYHOUR=0,2,4,6,8,10,12,14,16,18") << false;
}

void TestStoreInput::seriesOrSingle()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, rule);
    QFETCH(bool, series);
    TestEnvironment env;
    QFile file(env.path(QStringLiteral("odd.ics")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(eventFile(start, rule));
    file.close();
    const auto events = CalendarFileEvents::read(file.fileName());
    QVERIFY(events);
    QCOMPARE(events->series.size(), size_t(series ? 1 : 0));
    QCOMPARE(events->singles.size(), size_t(series ? 0 : 1));
}

// A series that recurs fifty times a minute held the server for over a
// minute per month view; now it is one appointment on its first day.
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
