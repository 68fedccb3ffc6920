// The date text of mail headers, as HTTP and Internet mail write it.
#include "base/http_date.h"
#include "test_support.h"

#include <QtTest>

class HttpDateTest : public QObject
{
    Q_OBJECT
private slots:
    void httpDate_data();
    void httpDate();
};

void HttpDateTest::httpDate_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("example") << QDateTime(QDate(2026, 12, 7), QTime(9, 5, 3), Qt::UTC)
                             << "Mon, 07 Dec 2026 09:05:03 GMT";
    QTest::newRow("sunday midnight") << QDateTime(QDate(2027, 1, 3), QTime(0, 0, 0), Qt::UTC)
                                     << "Sun, 03 Jan 2027 00:00:00 GMT";
    QTest::newRow("local time is converted")
        << QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59), Qt::OffsetFromUTC, 7200) << "Tue, 30 Jun 2026 21:59:59 GMT";
}

void HttpDateTest::httpDate()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    FakeClock clock(now);
    setClock(&clock);
    QCOMPARE(FormatHttpDate(), text);
    setClock(nullptr);
}

QTEST_GUILESS_MAIN(HttpDateTest)
#include "test_http_date.moc"
