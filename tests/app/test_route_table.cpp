// Every route of the program's table, served by the running program core: a
// route answers its card without a query, and a route without a page
// handler answers the same card with one.
#include "program_harness.h"

#include "wml/wml_pages.h"

class RouteTableTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCardAnswers_data();
    void everyCardAnswers();
};

void RouteTableTest::everyCardAnswers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("handled");
    for (const Route& route : wmlRoutes) {
        if (!route.picture)
            QTest::newRow(route.name) << QByteArray(route.name) << (route.handler != nullptr);
    }
}

void RouteTableTest::everyCardAnswers()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, handled);
    ProgramHarness program;
    const QByteArray card = program.get("/" + name);
    QVERIFY2(card.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/vnd.wap.wml; charset=utf-8\r\n"),
             card.left(80).constData());
    QVERIFY_WELL_FORMED_DECK(bodyOf(card));
    if (!handled)
        QCOMPARE(program.get("/" + name + "?x=1"), card);
    QCOMPARE(program.pageFiles(), QStringList());
}

QTEST_GUILESS_MAIN(RouteTableTest)
#include "test_route_table.moc"
