// The connections still sending their request: oldest first, bounded per
// peer address and overall.
#include "server/incomplete_requests.h"

#include <QtTest>

class IncompleteRequestsTest : public QObject
{
    Q_OBJECT
private slots:
    void peerBoundDropsThatPeersOldest();
    void overallBoundDropsTheOldestOfAll();
    void bothBoundsAtOnce();
    void removedOnesLeaveTheOrder();
    void aSlotAddedAgainIsNewest();
};

void IncompleteRequestsTest::peerBoundDropsThatPeersOldest()
{
    IncompleteRequests held(10, 2);
    QCOMPARE(held.add(1, "10.0.0.1").ofPeer, 0);
    QCOMPARE(held.add(2, "10.0.0.2").ofPeer, 0);
    QCOMPARE(held.add(3, "10.0.0.1").ofPeer, 0);
    const IncompleteRequests::Oldest oldest = held.add(4, "10.0.0.1");
    QCOMPARE(oldest.ofPeer, 1);
    QCOMPARE(oldest.ofAll, 0);
    QVERIFY(!held.contains(1));
    QVERIFY(held.contains(2) && held.contains(3) && held.contains(4));
    QCOMPARE(held.count("10.0.0.1"), 2);
    QCOMPARE(held.count("10.0.0.2"), 1);
    QCOMPARE(held.count(), 3);
}

void IncompleteRequestsTest::overallBoundDropsTheOldestOfAll()
{
    IncompleteRequests held(3, 10);
    held.add(5, "10.0.0.1");
    held.add(2, "10.0.0.2");
    held.add(7, "10.0.0.3");
    const IncompleteRequests::Oldest oldest = held.add(1, "10.0.0.4");
    QCOMPARE(oldest.ofAll, 5);
    QCOMPARE(oldest.ofPeer, 0);
    QCOMPARE(held.count(), 3);
    QCOMPARE(held.count("10.0.0.1"), 0);
    QCOMPARE(held.add(3, "10.0.0.4").ofAll, 2);
}

// The peer's bound makes room first; the overall bound then has room too.
void IncompleteRequestsTest::bothBoundsAtOnce()
{
    IncompleteRequests held(3, 2);
    held.add(1, "a");
    held.add(2, "a");
    held.add(3, "b");
    IncompleteRequests::Oldest oldest = held.add(4, "a");
    QCOMPARE(oldest.ofPeer, 1);
    QCOMPARE(oldest.ofAll, 0);
    oldest = held.add(5, "c");
    QCOMPARE(oldest.ofPeer, 0);
    QCOMPARE(oldest.ofAll, 2);
    QCOMPARE(held.count(), 3);
}

void IncompleteRequestsTest::removedOnesLeaveTheOrder()
{
    IncompleteRequests held(10, 3);
    for (int index = 1; index <= 3; ++index)
        held.add(index, "a");
    held.remove(2);
    held.remove(2);
    held.remove(9);
    QCOMPARE(held.count("a"), 2);
    QCOMPARE(held.add(4, "a").ofPeer, 0);
    QCOMPARE(held.add(5, "a").ofPeer, 1);
    QCOMPARE(held.add(6, "a").ofPeer, 3);
    QCOMPARE(held.add(7, "a").ofPeer, 4);
    held.clear();
    QCOMPARE(held.count(), 0);
    QVERIFY(!held.contains(5));
}

void IncompleteRequestsTest::aSlotAddedAgainIsNewest()
{
    IncompleteRequests held(10, 2);
    held.add(1, "a");
    held.add(2, "a");
    QCOMPARE(held.add(1, "a").ofPeer, 0);
    QCOMPARE(held.add(3, "a").ofPeer, 2);
    QCOMPARE(held.add(1, "b").ofPeer, 0);
    QCOMPARE(held.count("a"), 1);
}

QTEST_GUILESS_MAIN(IncompleteRequestsTest)
#include "test_incomplete_requests.moc"
