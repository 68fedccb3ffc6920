#include "client_slots_for_tests.h"
#include "deck_check.h"
#include "dovecot_server.h"
#include "mail_shapes.h"
#include "mail_test_support.h"
#include "wire_recorder.h"

#include "base/event_log.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "server/wap_server.h"
#include "test_support.h"
#include "wml/wml_framing.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("secret");

// The mails of the user "ann", in server order.
const QList<QByteArray> annsMails = {
    "From: Eve <eve@example.org>\nSubject: =?iso-8859-1?q?Caf=E9?=\n\nHello\n",
    "From: Bob <bob@example.org>\nSubject: Quoted\nContent-transfer-encoding: quoted-printable\n\n"
    "a=3Db and=\n joined\n\n\n\nthree empty lines above\n",
    "From: Mia <mia@example.org>\nSubject: Related\nMIME-Version: 1.0\n"
    "Content-type: multipart/related; boundary=\"XYZ\"\n\n"
    "--XYZ\nContent-type: text/plain; charset=us-ascii\nContent-transfer-encoding: quoted-printable\n\n"
    "Plain part =3D shown\n--XYZ\nContent-type: text/html; charset=us-ascii\n\n<p>html part hidden</p>\n--XYZ--\n",
    "", // the long text, filled in below
    "From: Tom <tom&jerry<x@example.org>\nSubject: Tom & Jerry's <b> $5\n\n1 < 2 > 0 & done\n",
    "From: Cy <cy@example.org>\nSubject: Capitals\nContent-Transfer-Encoding: quoted-printable\n\nx=3Dy\n",
    "From: Ute <ute@example.org>\nSubject: Gr\xc3\xbc\xc3\x9f"
    "e\n\nLatin \xe9t\xe9 and a control \x01 byte\n",
};

// Realistic mails of tests/mail/fixtures, in server order.
const QStringList realFixtures = {QStringLiteral("delivered_alternative.eml"), QStringLiteral("outlook_latin1.eml"),
                                  QStringLiteral("subject_ends_in_y.eml"), QStringLiteral("html_only.eml"),
                                  QStringLiteral("base64_plain.eml")};

QByteArray fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/mail/fixtures/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// 80 lines of 24 "é" in UTF-8: more than the card keeps once decoded.
QByteArray longUtf8Mail()
{
    return "From: Len <len@example.org>\nSubject: Lang\nContent-Type: text/plain; charset=utf-8\n"
           "Content-Transfer-Encoding: 8bit\n\n" +
           QString(24, QChar(0xe9)).toUtf8().append('\n').repeated(80);
}

// 200 encoded lines of twelve "ü" joined by soft breaks: the server's line
// limit cuts the text short of the card's limit.
QByteArray longQuotedPrintableMail()
{
    return "From: Uli <uli@example.org>\nSubject: =?utf-8?q?=C3=9Cbung?=\nContent-Type: text/plain; charset=utf-8\n"
           "Content-Transfer-Encoding: quoted-printable\n\n" +
           QByteArray("=C3=BC").repeated(12).append("=\n").repeated(200) + "Ende\n";
}

// Mails whose subjects and first lines hold bytes that read as telnet commands.
QList<QByteArray> telnetLikeMails()
{
    QList<QByteArray> mails;
    for (int i = 1; i <= 60; ++i)
        mails << "From: Sender " + QByteArray::number(i) + " <s" + QByteArray::number(i) +
                     "@example.org>\nSubject: Mail \xff" + QByteArray::number(i) +
                     "\n\n\xff\xfb\x01 and \xff\xfd\x1f\n";
    return mails;
}

QByteArray longMail()
{
    QByteArray text = "From: Len <len@example.org>\nSubject: Long\n\n";
    for (int line = 0; line < 50; ++line)
        text += QByteArray(59, char('a' + line % 26)) + '\n';
    return text;
}

} // namespace

// The reader against a real Dovecot: each deck is compared and compiled by
// Kannel's WML compiler, and nothing is deleted on the server.
class TestPop3Dovecot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void emptyMailbox();
    void seventyThreeMailsListTheFirstFifty();
    void listEscapesSendersAndSubjects();
    void singleMail_data();
    void singleMail();
    void longTextIsCutAtTheLimit();
    void positionBeyondTheCount();
    void positionThatIsNotANumber();
    void realisticMailShowsSenderSubjectAndText_data();
    void realisticMailShowsSenderSubjectAndText();
    void realisticMailsAreListedBySenderAndSubject();
    void htmlOnlyMailShowsItsText();
    void longTextsAreCutByCharactersAndMarked_data();
    void longTextsAreCutByCharactersAndMarked();
    void dialogueIsEightBitClean();
    void mailShapeShowsItsSenderSubjectAndText_data();
    void mailShapeShowsItsSenderSubjectAndText();
    void mailShapesAreListed();
    // Dovecot slows down logins after a failure, so this one comes last.
    void wrongPasswordIsRefused();

private:
    QString pagePath() const { return m_env->path(QStringLiteral("site/pop31.tmp")); }
    // The lines of the deck after its opening; empty with a failure noted when it is not sound.
    QStringList deckBody();

    DovecotServer m_dovecot{password};
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<CountingBoxes> m_boxes;
    std::unique_ptr<WapServer> m_server;
    std::unique_ptr<ClientConnection> m_client;
    std::unique_ptr<Pop3Reader> m_reader;
    std::unique_ptr<ClockDriver> m_guard;
    RequestContext m_request{1, 3, QStringLiteral("127.0.0.1")};
};

void TestPop3Dovecot::initTestCase()
{
    QList<QByteArray> ann = annsMails;
    ann[3] = longMail();
    QList<QByteArray> many;
    for (int i = 1; i <= 73; ++i)
        many << "From: Sender " + QByteArray::number(i) + " <s" + QByteArray::number(i) +
                    "@example.org>\nSubject: Mail " + QByteArray::number(i) + "\n\nText\n";
    QList<QByteArray> real;
    for (const QString& name : realFixtures)
        real << fixture(name);
    real << longUtf8Mail() << longQuotedPrintableMail();
    QList<QByteArray> shapes;
    for (const MailShape& shape : mailShapes())
        shapes << mailShapeBytes(shape.file);
    m_dovecot.mailboxes = {{QStringLiteral("empty"), {}},
                           {QStringLiteral("many"), many},
                           {QStringLiteral("ann"), ann},
                           {QStringLiteral("real"), real},
                           {QStringLiteral("telnet"), telnetLikeMails()},
                           {QStringLiteral("shapes"), shapes}};
    const QString failure = m_dovecot.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestPop3Dovecot::cleanupTestCase()
{
    m_dovecot.stop();
    for (const QString& user : m_dovecot.mailboxes.keys())
        QCOMPARE(m_dovecot.storedMails(user), m_dovecot.mailboxes.value(user).size());
}

void TestPop3Dovecot::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(QDir().mkpath(m_env->path(QStringLiteral("site"))));
    m_log = std::make_unique<EventLog>();
    setEventLog(m_log.get());
    m_boxes = std::make_unique<CountingBoxes>();
    setMessageBoxes(m_boxes.get());
    m_server = std::make_unique<WapServer>();
    ClientSlotsForTests::of(*m_server).resize(2);
    ClientSlotsForTests::of(*m_server)[1].Serial = m_request.serial;
    m_client = std::make_unique<ClientConnection>();
    m_reader = std::make_unique<Pop3Reader>(*m_client, *m_server);
    // Dovecot answers in real time; should an answer never come, a wait still ends.
    m_guard = std::make_unique<ClockDriver>(m_env->clock, 1, 250);
}

void TestPop3Dovecot::cleanup()
{
    QVERIFY(m_boxes->shown.empty());
    QVERIFY(!m_client->isLoaded());
    m_guard.reset();
    m_reader.reset();
    m_client.reset();
    m_server.reset();
    setMessageBoxes(nullptr);
    m_boxes.reset();
    setEventLog(nullptr);
    m_log.reset();
    m_env.reset();
}

QStringList TestPop3Dovecot::deckBody()
{
    QFile file(pagePath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no page file")};
    const QByteArray bytes = file.readAll();
    const QString problem = deckProblem(bytes);
    if (!problem.isEmpty())
        return {problem};
    const QStringList errors = wmlCompilerErrors(pagePath());
    if (!errors.isEmpty())
        return errors;
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines.mid(11);
}

namespace {

QStringList listDeck(const QStringList& entries)
{
    return QStringList{QStringLiteral("<p><i>Remote mailboxes</i><br/>")}
           << entries << QStringLiteral(" <a href=\"/\">Main</a> ")
           << QStringLiteral("<a href=\"/oabt\">About</a><br/>") << QStringLiteral(" </p>") << QStringLiteral("</card>")
           << QStringLiteral("</wml>");
}

QStringList mailDeck(const QString& position, const QStringList& lines)
{
    return QStringList{QStringLiteral("<p><i>E-mail #") + position + QStringLiteral(":</i><br/>")}
           << lines << QStringLiteral("<a href=\"/\">Main</a> ") << QStringLiteral("<a href=\"/oabt\">About</a><br/>")
           << QStringLiteral(" </p>") << QStringLiteral("</card>") << QStringLiteral("</wml>");
}

} // namespace

void TestPop3Dovecot::mailShapeShowsItsSenderSubjectAndText_data()
{
    QTest::addColumn<int>("position");
    for (int i = 0; i < int(mailShapes().size()); ++i)
        QTest::newRow(qPrintable(mailShapes()[i].file)) << i + 1;
}

// Each shape through Dovecot shows on its card what a reader must see of it.
void TestPop3Dovecot::mailShapeShowsItsSenderSubjectAndText()
{
    QFETCH(int, position);
    const MailShape& shape = mailShapes()[position - 1];
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("shapes"), password, pagePath(),
                            QStringLiteral("1"), QString::number(position));
    QCOMPARE(deckBody(), mailDeck(QString::number(position),
                                  {QStringLiteral(" From: ") + WmlEscape(shape.sender) + QStringLiteral("<br/>  Sjt:") +
                                   WmlEscape(shape.subject) + QStringLiteral("<br/>") +
                                   WmlEscape(shape.text).replace(QLatin1Char('\n'), QStringLiteral("<br/>")) +
                                   QStringLiteral("<br/>")}));
}

void TestPop3Dovecot::mailShapesAreListed()
{
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("shapes"), password, pagePath(),
                       QStringLiteral("1"));
    const QStringList body = deckBody();
    QCOMPARE(body.value(1), QString::number(mailShapes().size()) + QStringLiteral(" e-mail(s):<br/>"));
    for (int entry = 0; entry < int(mailShapes().size()); ++entry) {
        QCOMPARE(body.value(3 + 3 * entry),
                 QStringLiteral(" From: ") + WmlEscape(mailShapes()[entry].sender) + QStringLiteral("<br/>"));
        QCOMPARE(body.value(4 + 3 * entry),
                 QStringLiteral("  Sjt:") + WmlEscape(mailShapes()[entry].subject) + QStringLiteral("<br/>"));
    }
}

void TestPop3Dovecot::emptyMailbox()
{
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("empty"), password, pagePath(),
                       QStringLiteral("0"));
    QCOMPARE(deckBody(), listDeck({QStringLiteral("0 e-mail(s):<br/>")}));
}

void TestPop3Dovecot::seventyThreeMailsListTheFirstFifty()
{
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("many"), password, pagePath(),
                       QStringLiteral("2"));
    QStringList entries{QStringLiteral("73 e-mail(s):<br/>")};
    for (int i = 1; i <= 50; ++i) {
        entries << QStringLiteral("<a href=\"/pop3?caltp=2&amp;pin=&amp;poppos=%1\">#%1</a>").arg(i)
                << QStringLiteral(" From: s%1@example.org<br/>").arg(i) << QStringLiteral("  Sjt:Mail %1<br/>").arg(i);
    }
    QCOMPARE(deckBody(), listDeck(entries));
}

void TestPop3Dovecot::listEscapesSendersAndSubjects()
{
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("ann"), password, pagePath(),
                       QStringLiteral("1"));
    const QStringList body = deckBody();
    QCOMPARE(body.value(1), QStringLiteral("7 e-mail(s):<br/>"));
    QCOMPARE(body.value(15), QStringLiteral(" From: Tom &lt;tom&amp;jerry&lt;x@example.org&gt;<br/>"));
    QCOMPARE(body.value(16), QStringLiteral("  Sjt:Tom &amp; Jerry&apos;s &lt;b&gt; $$5<br/>"));
    QCOMPARE(body.value(22), QStringLiteral("  Sjt:Gr\u00fc\u00dfe<br/>"));
}

void TestPop3Dovecot::singleMail_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("line");
    QTest::newRow("encoded subject") << QStringLiteral("1")
                                     << QStringLiteral(" From: eve@example.org<br/>  Sjt:Caf\u00e9<br/>Hello<br/>");
    QTest::newRow("quoted-printable") << QStringLiteral("2")
                                      << QStringLiteral(" From: bob@example.org<br/>  Sjt:Quoted<br/>"
                                                        "a=b and joined<br/>three empty lines above<br/>");
    QTest::newRow("multipart/related") << QStringLiteral("3")
                                       << QStringLiteral(" From: mia@example.org<br/>  Sjt:Related<br/>"
                                                         "Plain part = shown<br/>");
    QTest::newRow("markup escaped") << QStringLiteral("5")
                                    << QStringLiteral(" From: Tom &lt;tom&amp;jerry&lt;x@example.org&gt;<br/>"
                                                      "  Sjt:Tom &amp; Jerry&apos;s &lt;b&gt; $$5<br/>"
                                                      "1 &lt; 2 &gt; 0 &amp; done<br/>");
    QTest::newRow("usual capitals decoded")
        << QStringLiteral("6") << QStringLiteral(" From: cy@example.org<br/>  Sjt:Capitals<br/>x=y<br/>");
    QTest::newRow("any bytes") << QStringLiteral("7")
                               << QStringLiteral(" From: ute@example.org<br/>  Sjt:Gr\u00fc\u00dfe<br/>"
                                                 "Latin \u00e9t\u00e9 and a control \ufffd byte<br/>");
}

void TestPop3Dovecot::singleMail()
{
    QFETCH(QString, position);
    QFETCH(QString, line);
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("ann"), password, pagePath(),
                            QStringLiteral("1"), position);
    QCOMPARE(deckBody(), mailDeck(position, {line}));
}

void TestPop3Dovecot::longTextIsCutAtTheLimit()
{
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("ann"), password, pagePath(),
                            QStringLiteral("1"), QStringLiteral("4"));
    const QString line = deckBody().value(1);
    QVERIFY2(line.endsWith(QStringLiteral(" ...<br/>")), qPrintable(line.right(40)));
    const int shown = line.size() - QStringLiteral(" ...<br/>").size();
    QVERIFY2(shown > ShownMail::textLimit - 5 && shown <= ShownMail::textLimit, qPrintable(QString::number(shown)));
    QVERIFY(line.startsWith(QStringLiteral(" From: len@example.org<br/>  Sjt:Long<br/>aaaa")));
}

void TestPop3Dovecot::positionBeyondTheCount()
{
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("ann"), password, pagePath(),
                            QStringLiteral("1"), QStringLiteral("9"));
    QCOMPARE(deckBody(), mailDeck(QStringLiteral("9"), {}));
}

void TestPop3Dovecot::positionThatIsNotANumber()
{
    // What "1%0D%0ADELE%201" becomes once the request is decoded.
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("ann"), password, pagePath(),
                            QStringLiteral("1"), QStringLiteral("1\r\nDELE 1"));
    QCOMPARE(deckBody().value(0), QStringLiteral("<p><i>E-mail #1"));
    QCOMPARE(m_dovecot.storedMails(QStringLiteral("ann")), annsMails.size());
}

void TestPop3Dovecot::realisticMailShowsSenderSubjectAndText_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("line");
    QTest::newRow("delivered, multipart/alternative, quoted-printable")
        << QStringLiteral("1")
        << QStringLiteral(" From: joerg@example.net<br/>  Sjt:Treffen in M\u00fcnchen<br/>Hallo Ann,<br/>"
                          "wir treffen uns um 10:00 in M\u00fcnchen, Caf\u00e9 am Markt. Bitte bring die Unterlagen "
                          "mit.<br/>Gr\u00fc\u00dfe<br/>J\u00f6rg<br/>");
    QTest::newRow("Outlook boundary, Latin-1 8-bit with 0xFF bytes")
        << QStringLiteral("2")
        << QStringLiteral(" From: marie@example.fr<br/>  Sjt:Rendez-vous \u00e0 L&apos;Ha\u00ffa-les-Roses<br/>"
                          "Rendez-vous \u00e0 L&apos;Ha\u00ffa-les-Roses, pr\u00e8s de la gare.<br/>"
                          "Code: \u00ff\u00fb\ufffd puis \u00ff\u00fd\ufffd fin.<br/>");
    QTest::newRow("subject ending in 0xFF")
        << QStringLiteral("3")
        << QStringLiteral(" From: luc@example.fr<br/>  Sjt:Merci pour le caf\u00e9 \u00ff<br/>"
                          "Le texte reste visible.<br/>");
    QTest::newRow("base64, encoded subject in UTF-8")
        << QStringLiteral("5")
        << QStringLiteral(" From: ann.lee@example.com<br/>  Sjt:\u041f\u0440\u0438\u0432\u0435\u0442<br/>"
                          "\u041f\u0440\u0438\u0432\u0435\u0442, \u044d\u0442\u043e \u0442\u0435\u0441\u0442."
                          "<br/>\u0412\u0442\u043e\u0440\u0430\u044f \u0441\u0442\u0440\u043e\u043a\u0430.<br/>");
}

void TestPop3Dovecot::realisticMailShowsSenderSubjectAndText()
{
    QFETCH(QString, position);
    QFETCH(QString, line);
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("real"), password, pagePath(),
                            QStringLiteral("1"), position);
    QCOMPARE(deckBody(), mailDeck(position, {line}));
}

void TestPop3Dovecot::realisticMailsAreListedBySenderAndSubject()
{
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("real"), password, pagePath(),
                       QStringLiteral("1"));
    const QStringList body = deckBody();
    QCOMPARE(body.value(1), QStringLiteral("7 e-mail(s):<br/>"));
    QStringList senders;
    QStringList subjects;
    for (int entry = 0; entry < 7; ++entry) {
        senders << body.value(3 + 3 * entry);
        subjects << body.value(4 + 3 * entry);
    }
    QCOMPARE(
        senders,
        (QStringList{QStringLiteral(" From: joerg@example.net<br/>"), QStringLiteral(" From: marie@example.fr<br/>"),
                     QStringLiteral(" From: luc@example.fr<br/>"), QStringLiteral(" From: orders@shop.example<br/>"),
                     QStringLiteral(" From: ann.lee@example.com<br/>"), QStringLiteral(" From: len@example.org<br/>"),
                     QStringLiteral(" From: uli@example.org<br/>")}));
    QCOMPARE(subjects, (QStringList{QStringLiteral("  Sjt:Treffen in M\u00fcnchen<br/>"),
                                    QStringLiteral("  Sjt:Rendez-vous \u00e0 L&apos;Ha\u00ffa-les-Roses<br/>"),
                                    QStringLiteral("  Sjt:Merci pour le caf\u00e9 \u00ff<br/>"),
                                    QStringLiteral("  Sjt:Ihre Bestellung \u00fcber 12 \u20ac<br/>"),
                                    QStringLiteral("  Sjt:\u041f\u0440\u0438\u0432\u0435\u0442<br/>"),
                                    QStringLiteral("  Sjt:Lang<br/>"), QStringLiteral("  Sjt:\u00dcbung<br/>")}));
}

void TestPop3Dovecot::htmlOnlyMailShowsItsText()
{
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("real"), password, pagePath(),
                            QStringLiteral("1"), QStringLiteral("4"));
    const QString line = deckBody().value(1);
    QVERIFY2(line.startsWith(
                 QStringLiteral(" From: orders@shop.example<br/>  Sjt:Ihre Bestellung \u00fcber 12 \u20ac<br/>")),
             qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("Bestellung &amp; Rechnung")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("Danke sch\u00f6n")), qPrintable(line));
    QVERIFY2(!line.contains(QStringLiteral("&lt;")) && !line.contains(QStringLiteral("html")), qPrintable(line));
}

void TestPop3Dovecot::longTextsAreCutByCharactersAndMarked_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    // 1950 characters in all, the heading and the line breaks included.
    QTest::newRow("UTF-8 text longer than the card") << QStringLiteral("6") << QChar(0xe9) << 1550 << 1600;
    // The server sends 150 of the 200 encoded lines: 1800 letters, short of the card's limit.
    QTest::newRow("quoted-printable text cut by the server") << QStringLiteral("7") << QChar(0xfc) << 1800 << 1800;
}

void TestPop3Dovecot::longTextsAreCutByCharactersAndMarked()
{
    QFETCH(QString, position);
    QFETCH(QChar, letter);
    QFETCH(int, fewest);
    QFETCH(int, most);
    m_reader->get_pop3_mail(m_request, m_dovecot.address(), QStringLiteral("real"), password, pagePath(),
                            QStringLiteral("1"), position);
    const QString line = deckBody().value(1);
    QVERIFY2(line.endsWith(QStringLiteral(" ...<br/>")), qPrintable(line.right(40)));
    QVERIFY2(line.size() - QStringLiteral(" ...<br/>").size() <= ShownMail::textLimit,
             qPrintable(QString::number(line.size())));
    const int letters = line.count(letter);
    QVERIFY2(letters >= fewest && letters <= most, qPrintable(QString::number(letters)));
}

void TestPop3Dovecot::dialogueIsEightBitClean()
{
    WireRecorder wire(quint16(m_dovecot.port));
    m_reader->get_pop3(m_request, QStringLiteral("127.0.0.1:") + QString::number(wire.port()), QStringLiteral("telnet"),
                       password, pagePath(), QStringLiteral("1"));
    const QStringList body = deckBody();
    QCOMPARE(body.value(1), QStringLiteral("60 e-mail(s):<br/>"));
    QCOMPARE(body.value(2 + 3 * 49), QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=&amp;poppos=50\">#50</a>"));
    QCOMPARE(body.value(4 + 3 * 49), QStringLiteral("  Sjt:Mail \u00ff50<br/>"));
    QByteArray commands = "CAPA\r\nUSER telnet\r\nPASS " + password.toUtf8() + "\r\nSTAT\r\n";
    for (int i = 1; i <= 50; ++i)
        commands += "TOP " + QByteArray::number(i) + " 1\r\n";
    QCOMPARE(wire.fromClient(), commands + "QUIT\r\n");
    QVERIFY(wire.sessions().front().fromServer.contains("\xff\xfb\x01 and \xff\xfd\x1f"));
}

void TestPop3Dovecot::wrongPasswordIsRefused()
{
    const QDateTime start = m_env->clock.now();
    m_reader->get_pop3(m_request, m_dovecot.address(), QStringLiteral("ann"), QStringLiteral("wrong"), pagePath(),
                       QStringLiteral("1"));
    QVERIFY(start.secsTo(m_env->clock.now()) < 20);
    QCOMPARE(deckBody(),
             listDeck({QStringLiteral("The mail server refused PASS: [AUTH] Authentication failed.<br/>")}));
}

QTEST_GUILESS_MAIN(TestPop3Dovecot)
#include "test_pop3_dovecot.moc"
