#include "mail/imap_folder_name.h"
#include "mail/imap_response.h"

#include <QtTest>

// Cutting IMAP responses out of what arrived and reading them, and folder names as IMAP writes them.
class TestImapResponse : public QObject
{
    Q_OBJECT

private slots:
    void completeLength_data();
    void completeLength();
    void statusAndData_data();
    void statusAndData();
    void fetchItems_data();
    void fetchItems();
    void folderName_data();
    void folderName();
};

void TestImapResponse::completeLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");
    QTest::newRow("no line end yet") << QByteArray("* OK ready") << -1;
    QTest::newRow("one line of two") << QByteArray("* 3 EXISTS\r\nA1 OK done\r\n") << 12;
    QTest::newRow("a line end of LF alone") << QByteArray("A1 OK done\nrest") << 11;
    QTest::newRow("literal still coming") << QByteArray("* 1 FETCH (BODY[] {10}\r\n12345") << -1;
    QTest::newRow("literal in, line not ended") << QByteArray("* 1 FETCH (BODY[] {5}\r\n12345") << -1;
    // The literal's bytes hold a line end and what looks like a tagged answer.
    QTest::newRow("line ends inside the literal")
        << QByteArray("* 1 FETCH (BODY[] {12}\r\nA1 OK x\r\n{3})\r\nA1 OK done\r\n") << 39;
    QTest::newRow("two literals") << QByteArray("* 1 FETCH (A {1}\r\nx B {2}\r\nyz)\r\n") << 32;
    QTest::newRow("empty literal") << QByteArray("* 1 FETCH (BODY[] {0}\r\n)\r\n") << 26;
    QTest::newRow("braces that are no literal") << QByteArray("* OK {five}\r\n") << 13;
    QTest::newRow("literal beyond the limit") << QByteArray("* 1 FETCH (BODY[] {99999999}\r\n") << -2;
    QTest::newRow("line beyond the limit") << QByteArray(ImapResponse::maxLength + 1, 'x') << -2;
}

void TestImapResponse::completeLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QCOMPARE(ImapResponse::completeLength(bytes), length);
}

void TestImapResponse::statusAndData_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("greeting") << QByteArray("* OK [CAPABILITY IMAP4rev1] ready\r\n") << QByteArray("*")
                              << QByteArray("OK") << qint64(-1) << QByteArray()
                              << QByteArray("[CAPABILITY IMAP4rev1] ready");
    QTest::newRow("tagged refusal in small letters")
        << QByteArray("a7 no [NONEXISTENT] Unknown\r\n") << QByteArray("a7") << QByteArray("NO") << qint64(-1)
        << QByteArray() << QByteArray("[NONEXISTENT] Unknown");
    QTest::newRow("bye") << QByteArray("* BYE Shutting down\r\n") << QByteArray("*") << QByteArray("BYE") << qint64(-1)
                         << QByteArray() << QByteArray("Shutting down");
    QTest::newRow("count") << QByteArray("* 2000 EXISTS\r\n") << QByteArray("*") << QByteArray() << qint64(2000)
                           << QByteArray("EXISTS") << QByteArray();
    QTest::newRow("capabilities") << QByteArray("* CAPABILITY IMAP4rev1 STARTTLS AUTH=PLAIN\r\n") << QByteArray("*")
                                  << QByteArray() << qint64(-1) << QByteArray("CAPABILITY")
                                  << QByteArray("IMAP4rev1 STARTTLS AUTH=PLAIN");
    QTest::newRow("continuation") << QByteArray("+ Ready\r\n") << QByteArray("+") << QByteArray() << qint64(-1)
                                  << QByteArray() << QByteArray("Ready");
    QTest::newRow("a negative number is no count") << QByteArray("* -3 EXISTS\r\n") << QByteArray("*") << QByteArray()
                                                   << qint64(-1) << QByteArray("-3") << QByteArray("EXISTS");
}

void TestImapResponse::statusAndData()
{
    QFETCH(QByteArray, response);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, status);
    QFETCH(qint64, number);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, text);
    const ImapResponse read = ImapResponse::parse(response);
    QCOMPARE(read.tag, tag);
    QCOMPARE(read.status, status);
    QCOMPARE(read.number, number);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.text, text);
}

void TestImapResponse::fetchItems_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    const QByteArray header = "Subject: a)b\r\n";
    const QByteArray text("\xff\0 \"x\r\n)", 8);
    const QByteArray twoParts = "* 4 FETCH (BODY[HEADER] {" + QByteArray::number(header.size()) + "}\r\n" + header +
                                " BODY[TEXT]<0> {" + QByteArray::number(text.size()) + "}\r\n" + text + ")\r\n";
    QTest::newRow("header literal") << twoParts << QByteArray("BODY[HEADER]") << header;
    QTest::newRow("text literal, 8-bit and NUL") << twoParts << QByteArray("BODY[TEXT]<0>") << text;
    QTest::newRow("section with a list and blanks")
        << QByteArray("* 1 FETCH (body[header.fields (from subject)] {4}\r\nab\r\n)\r\n")
        << QByteArray("BODY[HEADER.FIELDS (FROM SUBJECT)]") << QByteArray("ab\r\n");
    QTest::newRow("quoted string with escapes") << QByteArray("* 1 FETCH (BODY[TEXT] \"a\\\"b\\\\c\")\r\n")
                                                << QByteArray("BODY[TEXT]") << QByteArray("a\"b\\c");
    QTest::newRow("NIL") << QByteArray("* 1 FETCH (BODY[TEXT] NIL)\r\n") << QByteArray("BODY[TEXT]") << QByteArray();
    QTest::newRow("after a list with a literal in it")
        << QByteArray("* 1 FETCH (FLAGS (\\Seen {1}\r\n)) UID 7 BODY[TEXT] {2}\r\nok)\r\n") << QByteArray("BODY[TEXT]")
        << QByteArray("ok");
    QTest::newRow("number item") << QByteArray("* 1 FETCH (RFC822.SIZE 4242 UID 7)\r\n") << QByteArray("RFC822.SIZE")
                                 << QByteArray("4242");
}

void TestImapResponse::fetchItems()
{
    QFETCH(QByteArray, response);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QCOMPARE(ImapResponse::completeLength(response) > 0, true);
    const ImapResponse read = ImapResponse::parse(response.left(ImapResponse::completeLength(response)));
    QCOMPARE(read.kind, QByteArray("FETCH"));
    QVERIFY2(read.items.contains(name), read.items.keys().join(',').constData());
    QCOMPARE(read.items.value(name), value);
}

void TestImapResponse::folderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("ASCII as it is") << QStringLiteral("INBOX") << QByteArray("INBOX");
    QTest::newRow("the example of RFC 3501") << QStringLiteral("~peter/mail/\u53f0\u5317/\u65e5\u672c\u8a9e")
                                             << QByteArray("~peter/mail/&U,BTFw-/&ZeVnLIqe-");
    QTest::newRow("ampersand") << QStringLiteral("A&B") << QByteArray("A&-B");
    QTest::newRow("a letter inside a word") << QStringLiteral("Entw\u00fcrfe") << QByteArray("Entw&APw-rfe");
    QTest::newRow("a character beyond 16 bits") << QStringLiteral("Mail \U0001f4e7") << QByteArray("Mail &2D3c5w-");
    QTest::newRow("a control character joins the run") << QStringLiteral("\u00e9\x01") << QByteArray("&AOkAAQ-");
}

void TestImapResponse::folderName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, encoded);
    QCOMPARE(ImapFolderName(name), encoded);
}

QTEST_GUILESS_MAIN(TestImapResponse)
#include "test_imap_response.moc"
