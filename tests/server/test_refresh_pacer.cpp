#include "server/refresh_pacer.h"
#include "test_support.h"

#include <QtTest>

class RefreshPacerTest : public QObject
{
    Q_OBJECT
private slots:
    void firstChangeRunsAtOnceAndABurstWaitsForTheInterval();
    void aClockSetBackDoesNotHoldTheRefresh();
};

void RefreshPacerTest::firstChangeRunsAtOnceAndABurstWaitsForTheInterval()
{
    TestEnvironment env;
    int runs = 0;
    RefreshPacer pacer(200, [&runs] { ++runs; });
    pacer.request();
    QCOMPARE(runs, 1);
    for (int i = 0; i < 100; ++i)
        pacer.request();
    QCOMPARE(runs, 1);
    QVERIFY(pacer.isPending());

    env.clock.set(env.clock.now().addMSecs(199));
    QCOMPARE(runs, 1);
    env.clock.set(env.clock.now().addMSecs(1));
    QCOMPARE(runs, 2);
    QVERIFY(!pacer.isPending());
    env.clock.advance(10);
    QCOMPARE(runs, 2);

    // A quiet interval later, the next change is shown at once again.
    pacer.request();
    QCOMPARE(runs, 3);
}

void RefreshPacerTest::aClockSetBackDoesNotHoldTheRefresh()
{
    TestEnvironment env;
    int runs = 0;
    RefreshPacer pacer(200, [&runs] { ++runs; });
    pacer.request();
    pacer.request();
    QCOMPARE(runs, 1);
    env.clock.advance(-3600);
    QCOMPARE(runs, 2);
}

QTEST_GUILESS_MAIN(RefreshPacerTest)
#include "test_refresh_pacer.moc"
