// A phone's road: the running headless program behind Kannel's WAP gateway,
// asked by Kannel's test phone over WSP. Every answer arrives compiled to
// binary WML without a complaint of the gateway's compiler, shows what the
// phone must show, and every form has its effect on the store or on the
// started program.

#include "compiled_deck.h"
#include "kannel_gateway.h"
#include "phone_routes.h"
#include "running_server.h"

#include <QDir>
#include <QtTest>

#include <memory>

class TestGateway : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void route_data();
    void route();
    void oneAnswerPerConnectionReachesEveryRequestOfASession();
    void lettersBeyondAsciiArriveAsSent();

private:
    // The compiled deck of an answer that arrived; `error` says what is wrong with it.
    CompiledDeck compiledDeck(const GatewayAnswer& answer, QString& error) const;

    std::unique_ptr<RunningServer> m_server;
    std::unique_ptr<KannelGateway> m_gateway;
};

void TestGateway::initTestCase()
{
    m_server = std::make_unique<RunningServer>();
    QString failure = m_server->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QDir().mkpath(m_server->path(QStringLiteral("kannel"))));
    m_gateway = std::make_unique<KannelGateway>(m_server->path(QStringLiteral("kannel")));
    failure = m_gateway->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestGateway::cleanupTestCase()
{
    if (m_gateway)
        m_gateway->stop();
    if (m_server) {
        const QString failure = m_server->stop();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

CompiledDeck TestGateway::compiledDeck(const GatewayAnswer& answer, QString& error) const
{
    const CompiledDeck deck = readCompiledDeck(answer.body);
    if (!answer.compiled)
        error = QStringLiteral("the answer did not arrive as application/vnd.wap.wmlc: ") +
                QString::fromLatin1(answer.body.left(300));
    else if (!deck.error.isEmpty())
        error = QStringLiteral("not binary WML: ") + deck.error;
    else if (deck.publicId != 4)
        error = QStringLiteral("not a WML 1.1 deck: public identifier %1").arg(deck.publicId);
    else if (!answer.complaints.isEmpty())
        error = answer.complaints.join(QLatin1Char('\n'));
    return deck;
}

void TestGateway::route_data()
{
    QTest::addColumn<PhoneRequest>("request");
    // The gateway offers every type (*/*) for its phones, so a request of a
    // phone that takes fewer types is asked without it.
    for (const PhoneRequest& request : phoneRequests(m_server->today)) {
        if (request.accept.isEmpty())
            QTest::newRow(qPrintable(request.name)) << request;
    }
}

void TestGateway::route()
{
    QFETCH(PhoneRequest, request);
    const RequestEffects effects(*m_server, request);
    const GatewayAnswer answer = m_gateway->fetch(m_server->url(request.target), request.postBody);
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    QCOMPARE(answer.status, request.status);
    // A 404 carries no deck; the gateway's compiler tries the empty body all the same.
    if (request.status == 200) {
        QString error;
        const CompiledDeck deck = compiledDeck(answer, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList missing = missingTexts(deck.text, request.shown);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QStringLiteral(" | ")) +
                                               QStringLiteral("\nshown: ") + deck.text));
    }
    const QString effect = effects.verify();
    QVERIFY2(effect.isEmpty(), qPrintable(effect));
}

// The gateway keeps its connection to the server for the next request; the
// server closes it after each answer, and every request still gets its answer.
void TestGateway::oneAnswerPerConnectionReachesEveryRequestOfASession()
{
    const QStringList urls{m_server->url("/"),
                           m_server->url("/oabt"),
                           m_server->url("/otsk"),
                           m_server->url("/ocon?caltp=*"),
                           m_server->url("/ocal?caltp=W&dat=01/01"),
                           m_server->url("/acon")};
    const int requests = 30;
    QString error;
    const int answered = m_gateway->fetchInOneSession(urls, requests, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(answered, requests);
}

// Decks are UTF-8, so the phone must be told so. The server names no
// character set, and the gateway then takes the bytes for ISO-8859-1: the
// phone shows "CafÃ© SÃ¼d".
void TestGateway::lettersBeyondAsciiArriveAsSent()
{
    const GatewayAnswer answer = m_gateway->fetch(m_server->url("/ocon?contp=02"));
    QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
    QString error;
    const CompiledDeck deck = compiledDeck(answer, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(deck.text.contains(QStringLiteral("Company: Caf\u00e9 S\u00fcd")), qPrintable(deck.text));
}

QTEST_GUILESS_MAIN(TestGateway)
#include "test_gateway.moc"
