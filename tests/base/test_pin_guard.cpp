#include "base/pin_guard.h"

#include <QtTest>

class TestPinGuard : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void TestPinGuard::check_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << "4711"
                          << "4711" << true;
    QTest::newRow("letters, same case") << "aBc9"
                                        << "aBc9" << true;
    QTest::newRow("other case") << "aBc9"
                                << "abc9" << false;
    QTest::newRow("trailing blank") << "4711"
                                    << "4711 " << false;
    QTest::newRow("leading blank") << "4711"
                                   << " 4711" << false;
    QTest::newRow("shorter") << "4711"
                             << "471" << false;
    QTest::newRow("longer") << "4711"
                            << "47110" << false;
    QTest::newRow("nothing given") << "4711"
                                   << "" << false;
    QTest::newRow("none set, nothing given") << ""
                                             << "" << false;
    QTest::newRow("none set, something given") << ""
                                               << "4711" << false;
    QTest::newRow("non-ASCII") << QString::fromUtf8("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("\xc3\xa9t\xc3\xa9")
                               << true;
    QTest::newRow("non-ASCII, other accent")
        << QString::fromUtf8("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("\xc3\xa8t\xc3\xa9") << false;
}

void TestPinGuard::check()
{
    QFETCH(QString, expected);
    QFETCH(QString, given);
    QFETCH(bool, accepted);
    PinGuard guard;
    QCOMPARE(guard.check(expected, given, QStringLiteral("127.0.0.1")), accepted);
}

QTEST_GUILESS_MAIN(TestPinGuard)
#include "test_pin_guard.moc"
