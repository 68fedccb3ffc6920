#include "platform/store/vtimezone_rules.h"
#include "store_test_support.h"

// Zones that a file defines only by its VTIMEZONE rules: the offset in force
// at each time, across the skipped and the repeated hour.
class TestVTimeZoneRules : public QObject
{
    Q_OBJECT

    // The standard's US-Eastern, with the rules of before 2007: summer time
    // from the first Sunday of April to the last Sunday of October.
    static QByteArray usEastern()
    {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:US-Eastern\r\n"
               "BEGIN:STANDARD\r\nDTSTART:19981025T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
               "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nEND:STANDARD\r\n"
               "BEGIN:DAYLIGHT\r\nDTSTART:19990404T020000\r\nRRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=4\r\n"
               "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nEND:DAYLIGHT\r\n"
               "END:VTIMEZONE\r\nEND:VCALENDAR\r\n";
    }

    // Onsets given one by one (RDATE), as some exporters write a zone for the years they need.
    static QByteArray listedOnsets()
    {
        return "BEGIN:VTIMEZONE\r\nTZID:Custom Eastern\r\nBEGIN:STANDARD\r\nDTSTART:20261101T020000\r\n"
               "RDATE:20271107T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
               "BEGIN:DAYLIGHT\r\nDTSTART:20270314T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
               "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    }

    static QDateTime utc(const QString& text) { return QDateTime::fromString(text, Qt::ISODate).toUTC(); }
    static QDateTime clock(const QString& text)
    {
        QDateTime value = QDateTime::fromString(text, Qt::ISODate);
        value.setTimeSpec(Qt::UTC);
        return value;
    }

private slots:
    void instants_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("wallClock");
        QTest::addColumn<QString>("instant");
        QTest::newRow("winter") << usEastern() << QByteArray("US-Eastern") << "2027-01-15T09:00:00"
                                << "2027-01-15T14:00:00Z";
        QTest::newRow("summer") << usEastern() << QByteArray("US-Eastern") << "2027-07-15T09:00:00"
                                << "2027-07-15T13:00:00Z";
        QTest::newRow("after today's rules begin summer, before the zone's")
            << usEastern() << QByteArray("US-Eastern") << "2027-03-29T09:00:00"
            << "2027-03-29T14:00:00Z";
        QTest::newRow("skipped hour, read with the offset before it")
            << usEastern() << QByteArray("US-Eastern") << "2027-04-04T02:30:00"
            << "2027-04-04T07:30:00Z";
        QTest::newRow("just after the skip") << usEastern() << QByteArray("US-Eastern") << "2027-04-04T03:30:00"
                                             << "2027-04-04T07:30:00Z";
        QTest::newRow("repeated hour, its first time")
            << usEastern() << QByteArray("US-Eastern") << "2027-10-31T01:30:00"
            << "2027-10-31T05:30:00Z";
        QTest::newRow("after the repeated hour") << usEastern() << QByteArray("US-Eastern") << "2027-10-31T02:30:00"
                                                 << "2027-10-31T07:30:00Z";
        QTest::newRow("listed onsets, summer")
            << listedOnsets() << QByteArray("Custom Eastern") << "2027-06-01T09:00:00"
            << "2027-06-01T13:00:00Z";
        QTest::newRow("listed onsets, before the listed end of summer")
            << listedOnsets() << QByteArray("Custom Eastern") << "2027-11-05T09:00:00"
            << "2027-11-05T13:00:00Z";
        QTest::newRow("listed onsets, winter")
            << listedOnsets() << QByteArray("Custom Eastern") << "2027-12-01T09:00:00"
            << "2027-12-01T14:00:00Z";
    }

    void instants()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, zone);
        QFETCH(QString, wallClock);
        QFETCH(QString, instant);
        const VTimeZoneRules::Zones zones = VTimeZoneRules::read(file);
        QVERIFY(zones.contains(zone));
        QCOMPARE(zones.value(zone)->instant(clock(wallClock)), utc(instant));
    }

    // Both instants of the repeated hour show the same clock time.
    void wallClocks()
    {
        const auto zone = VTimeZoneRules::read(usEastern()).value("US-Eastern");
        QCOMPARE(zone->wallClock(utc("2027-10-31T05:30:00Z")), clock("2027-10-31T01:30:00"));
        QCOMPARE(zone->wallClock(utc("2027-10-31T06:30:00Z")), clock("2027-10-31T01:30:00"));
        QCOMPARE(zone->wallClock(utc("2027-12-06T14:00:00Z")), clock("2027-12-06T09:00:00"));
    }

    // A TZID the system knows keeps the system's zone, as the reader takes it.
    void systemZonesAreLeftToTheReader_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::newRow("IANA") << QByteArray("America/New_York");
        QTest::newRow("Windows") << QByteArray("Eastern Standard Time");
    }

    void systemZonesAreLeftToTheReader()
    {
        QFETCH(QByteArray, id);
        QByteArray file = usEastern();
        file.replace("TZID:US-Eastern", "TZID:" + id);
        QVERIFY(VTimeZoneRules::read(file).isEmpty());
    }
};

STORE_TEST_MAIN(TestVTimeZoneRules)
#include "test_vtimezone_rules.moc"
