// The list of addresses and networks that may connect.
#include "server/allowed_peers.h"

#include <QtTest>

class AllowedPeersTest : public QObject
{
    Q_OBJECT
private slots:
    void allows_data();
    void allows();
    void invalidEntries_data();
    void invalidEntries();
    void refusalsReportedOncePerHour();
};

void AllowedPeersTest::allows_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("empty list") << ""
                                << "203.0.113.9" << true;
    QTest::newRow("blanks only") << "  "
                                 << "203.0.113.9" << true;
    QTest::newRow("in the network") << "192.168.1.0/24 10.0.0.7"
                                    << "192.168.1.200" << true;
    QTest::newRow("next network") << "192.168.1.0/24 10.0.0.7"
                                  << "192.168.2.1" << false;
    QTest::newRow("the address") << "192.168.1.0/24 10.0.0.7"
                                 << "10.0.0.7" << true;
    QTest::newRow("next address") << "192.168.1.0/24 10.0.0.7"
                                  << "10.0.0.8" << false;
    QTest::newRow("host bits in the network") << "10.1.2.3/16"
                                              << "10.1.200.1" << true;
    QTest::newRow("commas") << "10.0.0.1,10.0.0.2"
                            << "10.0.0.2" << true;
    QTest::newRow("every address") << "0.0.0.0/0"
                                   << "198.51.100.1" << true;
    QTest::newRow("a /32") << "127.0.0.2/32"
                           << "127.0.0.1" << false;
    QTest::newRow("odd prefix") << "10.0.0.0/9"
                                << "10.127.255.255" << true;
    QTest::newRow("beyond an odd prefix") << "10.0.0.0/9"
                                          << "10.128.0.0" << false;
    QTest::newRow("only invalid entries") << "office"
                                          << "10.0.0.1" << false;
    QTest::newRow("an invalid entry beside") << "office 10.0.0.1"
                                             << "10.0.0.1" << true;
    QTest::newRow("not an address") << "10.0.0.1"
                                    << "" << false;
}

void AllowedPeersTest::allows()
{
    QFETCH(QString, list);
    QFETCH(QString, peer);
    QFETCH(bool, allowed);
    AllowedPeers peers;
    peers.setList(list);
    QCOMPARE(peers.allows(peer), allowed);
}

void AllowedPeersTest::invalidEntries_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("invalid");
    QTest::newRow("none") << "192.168.1.0/24 10.0.0.7" << QStringList();
    QTest::newRow("a name") << "10.0.0.7 router" << QStringList{"router"};
    QTest::newRow("short address") << "10.0.7" << QStringList{"10.0.7"};
    QTest::newRow("prefix too long") << "10.0.0.0/33" << QStringList{"10.0.0.0/33"};
    QTest::newRow("empty prefix") << "10.0.0.0/" << QStringList{"10.0.0.0/"};
    QTest::newRow("signed prefix") << "10.0.0.0/+8" << QStringList{"10.0.0.0/+8"};
    QTest::newRow("IPv6") << "::1" << QStringList{"::1"};
}

void AllowedPeersTest::invalidEntries()
{
    QFETCH(QString, list);
    QFETCH(QStringList, invalid);
    AllowedPeers peers;
    peers.setList(list);
    QCOMPARE(peers.invalidEntries(), invalid);
}

void AllowedPeersTest::refusalsReportedOncePerHour()
{
    AllowedPeers peers;
    peers.setList("10.0.0.1");
    const qint64 start = 1'000'000;
    QVERIFY(peers.reportRefusal("10.0.0.9", start));
    QVERIFY(!peers.reportRefusal("10.0.0.9", start + 1000));
    QVERIFY(peers.reportRefusal("10.0.0.8", start + 1000));
    QVERIFY(!peers.reportRefusal("10.0.0.9", start + AllowedPeers::reportIntervalMs - 1));
    QVERIFY(peers.reportRefusal("10.0.0.9", start + AllowedPeers::reportIntervalMs));
}

QTEST_GUILESS_MAIN(AllowedPeersTest)
#include "test_allowed_peers.moc"
