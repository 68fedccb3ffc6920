#include "dovecot_reader_test.h"
#include "wire_recorder.h"

#include "base/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

const QString password = QStringLiteral("secret");

// Shapes whose reading could differ between the two protocols: dot lines
// (stuffed in POP3), a text longer than the lines a card asks for, bytes of
// every kind, markup, no empty line after the header, a multipart mail.
QList<QByteArray> shapeMails()
{
    QByteArray longText = "From: Len <len@example.org>\nSubject: Long\n\n";
    for (int line = 1; line <= 200; ++line)
        longText += "line " + QByteArray::number(line) + '\n';
    return {
        "From: Eve <eve@example.org>\nSubject: =?iso-8859-1?q?Caf=E9?=\n\nHello\n",
        "From: Dot <dot@example.org>\nSubject: Dots\n\n.\n..two\n.three\nend\n",
        longText,
        "From: Tom <tom&jerry<x@example.org>\nSubject: Tom & Jerry's <b> $5\n\n1 < 2 > 0 & done\n",
        "From: Ute <ute@example.org>\nSubject: Gr\xc3\xbc\xc3\x9f"
        "e \xff\n\nLatin \xe9t\xe9, a control \x01 byte, A7 OK and a {5} mark\n",
        "From: Hal <hal@example.org>\nSubject: Only a header\n",
        "From: Mia <mia@example.org>\nSubject: Alternative\nMIME-Version: 1.0\n"
        "Content-Type: multipart/alternative; boundary=\"b1\"\n\n"
        "--b1\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n"
        "Gr=C3=BC=C3=9Fe aus M=C3=BCnchen\n--b1\nContent-Type: text/html\n\n<p>html</p>\n--b1--\n",
    };
}

// Every mail of tests/mail/fixtures, in the order of their names.
QList<QByteArray> fixtureMails()
{
    QList<QByteArray> mails;
    const QDir folder(qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/mail/fixtures"));
    for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            mails << file.readAll();
    }
    return mails;
}

// "Entwürfe" as Dovecot keeps the folder's name on disk: modified UTF-7.
const QString draftsFolder = QStringLiteral("Entw\u00fcrfe");
const QString draftsOnDisk = QStringLiteral("Entw&APw-rfe");

} // namespace

// The reader of IMAP folders against a real Dovecot that serves the same
// Maildirs over POP3 and IMAP: the cards of both must be the same, and
// reading over IMAP must change nothing on the server.
class TestImapDovecot : public DovecotReaderTest
{
    Q_OBJECT
public:
    TestImapDovecot() : DovecotReaderTest(password) {}

private slots:
    void initTestCase();

    void sameCardsAsPop3_data();
    void sameCardsAsPop3();
    void listShowsTheLastMailsOfALongerFolder();
    void largeFolderFetchesOnlyTheShownMails();
    void readingChangesNoFlagOnTheServer();
    void namedFolderGoesInModifiedUtf7();
    void missingFolderIsRefused();
    void plainDialogueWithSecurityNone();
    void requiredStartTlsNotOfferedSendsNoPassword();
    // Dovecot slows down logins after a failure, so this one comes last.
    void wrongPasswordIsRefused();

private:
    // The deck of the list (position empty) or of one mail: its lines after the opening.
    QStringList read(const QString& server, const QString& user, const QString& position = QString(),
                     const QString& secret = password);
    QString viaRecorder(WireRecorder& wire, const QString& folder = QString()) const;
};

void TestImapDovecot::initTestCase()
{
    QVERIFY2(!fixtureMails().isEmpty(), "no mails in tests/mail/fixtures (QUILLMOOR_SOURCE_DIR)");
    m_dovecot.imap = true;
    m_dovecot.mailboxes = {{QStringLiteral("empty"), {}},
                           {QStringLiteral("shapes"), shapeMails()},
                           {QStringLiteral("fixtures"), fixtureMails()},
                           {QStringLiteral("written"), writtenShapes()},
                           {QStringLiteral("many"), numberedMails(73)},
                           {QStringLiteral("large"), numberedMails(2000)},
                           {QStringLiteral("unread"), numberedMails(4)}};
    m_dovecot.folders = {{QStringLiteral("shapes/") + draftsOnDisk, numberedMails(2)}};
    m_dovecot.unreadMailboxes = QStringList{QStringLiteral("unread")};
    const QString failure = m_dovecot.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QStringList TestImapDovecot::read(const QString& server, const QString& user, const QString& position,
                                  const QString& secret)
{
    if (position.isEmpty())
        m_harness->list(server, user, secret);
    else
        m_harness->mail(server, user, secret, position);
    return m_harness->deckBody();
}

QString TestImapDovecot::viaRecorder(WireRecorder& wire, const QString& folder) const
{
    return QStringLiteral("imap://127.0.0.1:") + QString::number(wire.port()) +
           (folder.isEmpty() ? QString() : QLatin1Char('/') + folder);
}

void TestImapDovecot::sameCardsAsPop3_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("position");
    const auto addRows = [](const QString& user, int mails) {
        QTest::addRow("%s: list", qPrintable(user)) << user << QString();
        for (int position = 1; position <= mails + 1; ++position)
            QTest::addRow("%s: mail %d", qPrintable(user), position) << user << QString::number(position);
    };
    addRows(QStringLiteral("shapes"), shapeMails().size());
    addRows(QStringLiteral("fixtures"), fixtureMails().size());
    addRows(QStringLiteral("written"), writtenShapes().size());
    addRows(QStringLiteral("empty"), 0);
}

// The same mails read over POP3 and over IMAP give the same cards, line for line.
void TestImapDovecot::sameCardsAsPop3()
{
    QFETCH(QString, user);
    QFETCH(QString, position);
    const QStringList pop3 = read(m_dovecot.address(), user, position);
    QVERIFY2(pop3.size() > 5, qPrintable(pop3.join(QLatin1Char('\n'))));
    QCOMPARE(read(m_dovecot.imapUrl(), user, position), pop3);
}

void TestImapDovecot::listShowsTheLastMailsOfALongerFolder()
{
    const QStringList body = read(m_dovecot.imapUrl(), QStringLiteral("many"));
    QStringList entries{QStringLiteral("73 e-mail(s):<br/>")};
    for (int i = 24; i <= 73; ++i)
        entries << QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=&amp;poppos=%1\">#%1</a>").arg(i)
                << QStringLiteral(" From: s%1@example.org<br/>").arg(i) << QStringLiteral("  Sjt:Mail %1<br/>").arg(i);
    QCOMPARE(body.mid(1, entries.size()), entries);
    QCOMPARE(read(m_dovecot.imapUrl(), QStringLiteral("many"), QStringLiteral("24")).value(1),
             QStringLiteral(" From: s24@example.org<br/>  Sjt:Mail 24<br/>Text<br/>"));
}

void TestImapDovecot::largeFolderFetchesOnlyTheShownMails()
{
    WireRecorder wire(quint16(m_dovecot.imapPort));
    QElapsedTimer timer;
    timer.start();
    const QStringList body = read(viaRecorder(wire), QStringLiteral("large"));
    qInfo("the list of a folder of 2,000 mails took %lld ms", timer.elapsed());
    QCOMPARE(body.value(1), QStringLiteral("2000 e-mail(s):<br/>"));
    QCOMPARE(body.value(2), QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=&amp;poppos=1951\">#1951</a>"));
    QCOMPARE(body.value(2 + 3 * 49), QStringLiteral("<a href=\"/pop3?caltp=1&amp;pin=&amp;poppos=2000\">#2000</a>"));
    const QByteArray sent = wire.fromClient();
    QCOMPARE(sent.count("FETCH"), 1);
    QVERIFY2(sent.contains(" FETCH 1951:2000 (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT CONTENT-TYPE)])\r\n"),
             sent.constData());
    static const QRegularExpression fetchAnswer(QStringLiteral("\\* [0-9]+ FETCH "));
    QCOMPARE(QString::fromLatin1(wire.sessions().front().fromServer).count(fetchAnswer), 50);
}

void TestImapDovecot::readingChangesNoFlagOnTheServer()
{
    const QStringList before = m_dovecot.mailFiles(QStringLiteral("unread"));
    QVERIFY(!before.isEmpty() && !before.front().endsWith(QLatin1Char('S')));
    WireRecorder wire(quint16(m_dovecot.imapPort));
    QCOMPARE(read(viaRecorder(wire), QStringLiteral("unread")).value(1), QStringLiteral("4 e-mail(s):<br/>"));
    for (int position = 1; position <= 4; ++position)
        QVERIFY(read(viaRecorder(wire), QStringLiteral("unread"), QString::number(position))
                    .value(1)
                    .contains(QStringLiteral("Text")));
    QCOMPARE(m_dovecot.mailFiles(QStringLiteral("unread")), before);
    const QByteArray sent = wire.fromClient();
    QVERIFY(sent.contains(" EXAMINE \"INBOX\"\r\n"));
    for (const char* changing : {" SELECT ", " STORE ", " EXPUNGE", " BODY[", " RFC822 ", " COPY ", " MOVE "})
        QVERIFY2(!sent.contains(changing), changing);
}

void TestImapDovecot::namedFolderGoesInModifiedUtf7()
{
    WireRecorder wire(quint16(m_dovecot.imapPort));
    const QStringList body = read(viaRecorder(wire, draftsFolder), QStringLiteral("shapes"));
    QCOMPARE(body.value(1), QStringLiteral("2 e-mail(s):<br/>"));
    QCOMPARE(body.value(7), QStringLiteral("  Sjt:Mail 2<br/>"));
    QVERIFY(wire.fromClient().contains(" EXAMINE \"" + draftsOnDisk.toLatin1() + "\"\r\n"));
}

void TestImapDovecot::missingFolderIsRefused()
{
    WireRecorder wire(quint16(m_dovecot.imapPort));
    const QStringList body = read(viaRecorder(wire, QStringLiteral("Nope")), QStringLiteral("shapes"));
    QVERIFY2(
        body.value(1).startsWith(QStringLiteral("The mail server refused EXAMINE: Mailbox doesn&apos;t exist: Nope")),
        qPrintable(body.value(1)));
    QCOMPARE(body.value(2), QStringLiteral(" <a href=\"/\">Main</a> "));
    QVERIFY(wire.fromClient().endsWith(" LOGOUT\r\n"));
}

void TestImapDovecot::plainDialogueWithSecurityNone()
{
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), QStringLiteral("none"));
    WireRecorder wire(quint16(m_dovecot.imapPort));
    QCOMPARE(read(viaRecorder(wire), QStringLiteral("shapes")).value(1), QStringLiteral("7 e-mail(s):<br/>"));
    const QByteArray sent = wire.fromClient();
    QVERIFY2(sent.startsWith("A1 CAPABILITY\r\nA2 AUTHENTICATE PLAIN\r\n"), sent.left(80).constData());
    QVERIFY(m_harness->log.text().contains(QStringLiteral("Mailbox 1: the password goes to 127.0.0.1:") +
                                           QString::number(wire.port()) +
                                           QStringLiteral(" without encryption (its connection security is none)")));
}

void TestImapDovecot::requiredStartTlsNotOfferedSendsNoPassword()
{
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Security_1"), QStringLiteral("starttls"));
    WireRecorder wire(quint16(m_dovecot.imapPort));
    const QStringList body = read(viaRecorder(wire), QStringLiteral("shapes"));
    QCOMPARE(body.value(1),
             QStringLiteral("The mail server 127.0.0.1:") + QString::number(wire.port()) +
                 QStringLiteral(" offers no STARTTLS, so the user name and password were not sent.<br/>"));
    QCOMPARE(wire.fromClient(), QByteArray("A1 CAPABILITY\r\nA2 LOGOUT\r\n"));
}

void TestImapDovecot::wrongPasswordIsRefused()
{
    const QDateTime start = m_harness->env.clock.now();
    const QStringList body = read(m_dovecot.imapUrl(), QStringLiteral("shapes"), QString(), QStringLiteral("wrong"));
    QVERIFY(start.secsTo(m_harness->env.clock.now()) < 20);
    QCOMPARE(
        body.value(1),
        QStringLiteral("The mail server refused AUTHENTICATE: [AUTHENTICATIONFAILED] Authentication failed.<br/>"));
}

QTEST_GUILESS_MAIN(TestImapDovecot)
#include "test_imap_dovecot.moc"
