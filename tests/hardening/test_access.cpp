// What a phone can reach: no file outside the page directory but the
// configured image, none of the program's own files even inside it, no
// change of the store and no program started without the right PIN, and no
// secret in the log, the trace file, an answer or the settings file.
#include "base/secret_protection.h"
#include "base/settings.h"
#include "launch/launch_commands.h"
#include "mail/mailbox_accounts.h"
#include "mail_test_support.h"
#include "program_harness.h"

#include <QtTest>

namespace {

const QByteArray outsideMark = "QM-OUTSIDE-THE-PAGE-DIRECTORY";
const QList<QByteArray> secrets = {"8642", "1357", "5577", "pw-5531"};

QByteArray launchAndMailbox(const QString& marker, const QString& pop3)
{
    return "CMD_Title_0=Recorder\r\nCMD_Command_0=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
           "\r\nCMD_PIN_0=1357\r\nCMD_Title_1=Main guarded\r\nCMD_Command_1=\"" ARGS_RECORDER "\" " + marker.toUtf8() +
           "\r\nPOP3_Title_1=Box\r\nPOP3_Server_1=" + pop3.toUtf8() +
           "\r\nPOP3_User_1=ann\r\nPOP3_Pass_1=pw-5531\r\nPOP3_PIN_1=5577\r\n";
}

QByteArray postRequest(const QByteArray& path, const QByteArray& body)
{
    return "POST " + path +
           " HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void nothingOutsideThePageDirectory_data();
    void nothingOutsideThePageDirectory();
    void programFilesInsideThePageDirectory_data();
    void programFilesInsideThePageDirectory();
    void displayedImageIsServed();
    void wrongPinChangesNothing_data();
    void wrongPinChangesNothing();
    void mailboxListLinksOpenTheirMails_data();
    void mailboxListLinksOpenTheirMails();
    void secretsStayOutOfLogTraceAndDecks();
    void secretsAreStoredProtected();
};

void TestAccess::nothingOutsideThePageDirectory_data()
{
    QTest::addColumn<QByteArray>("request");
    for (const char* path : {"/../outside.txt", "/./../outside.txt", "/..%2Foutside.txt", "/%2e%2e/outside.txt",
                             "/\\..\\outside.txt", "/..", "/ocal/../../outside.txt", "//../outside.txt",
                             "/oabt/../../outside.txt", "/ocon?caltp=/../../outside.txt"})
        QTest::newRow(path) << ProgramHarness::getRequest(path);
    QTest::newRow("absolute") << QByteArray("GET {outside} HTTP/1.1\r\nAccept: */*\r\n\r\n");
    QTest::newRow("post") << postRequest("/../outside.txt", "caltp=x");
}

void TestAccess::nothingOutsideThePageDirectory()
{
    QFETCH(QByteArray, request);
    ProgramHarness program;
    const QString outside = program.env.path(QStringLiteral("outside.txt"));
    program.writeFile(outside, outsideMark);
    const QByteArray answer = program.ask(request.replace("{outside}", outside.toUtf8()));
    QVERIFY(!answer.contains(outsideMark));
    QVERIFY(answer.startsWith("HTTP/1.1 404 Not found\r\n") || isDeck(answer));
    QCOMPARE(program.get("/../outside.txt").left(24), QByteArray("HTTP/1.1 404 Not found\r\n"));
    QVERIFY(QFile::exists(outside));
    QVERIFY(QFile::exists(program.site() + QStringLiteral("index.wml")));
}

void TestAccess::programFilesInsideThePageDirectory_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("settings file") << QByteArray("/quillmoor_wap.ini");
    QTest::newRow("secret key") << QByteArray("/config/quillmoor_wap/secret.key");
    QTest::newRow("trace file") << QByteArray("/trace.txt");
    QTest::newRow("store item") << QByteArray("/store/notes/{note}");
    QTest::newRow("link to the settings") << QByteArray("/site/settings-link.ini");
    QTest::newRow("page file, folded path") << QByteArray("//./ocon7.tmp");
}

// The page directory pointed at the folder that holds the settings file,
// the key, the trace file and the store: none of them is answered.
void TestAccess::programFilesInsideThePageDirectory()
{
    QFETCH(QByteArray, path);
    ProgramHarness program;
    program.server().listener().applyTraceOptions(true, 0, program.env.path(QStringLiteral("trace.txt")));
    program.server().setup().setPageDirectory(program.env.path(QString()));
    WriteSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_3"), QStringLiteral("pw-5531"));
    QVERIFY(QFile::exists(SecretProtection::keyFilePath()));
    QVERIFY(QFile::link(program.env.settingsFile(), program.site() + QStringLiteral("settings-link.ini")));
    program.writeFile(program.env.path(QStringLiteral("ocon7.tmp")), "a page of another phone");
    const QString note = QDir(program.store(QStringLiteral("notes"))).entryList(QDir::Files).value(0);
    const QByteArray answer = program.get(path.replace("{note}", note.toUtf8()));
    QVERIFY2(answer.startsWith("HTTP/1.1 404 Not found\r\n"), answer.left(100).constData());
    QCOMPARE(bodyOf(answer), QByteArray());
    QVERIFY(isDeck(program.get("/site/index.wml")));
    QVERIFY(QFile::exists(program.env.path(QStringLiteral("ocon7.tmp"))));
}

void TestAccess::displayedImageIsServed()
{
    TestEnvironment place;
    const QString image = place.path(QStringLiteral("photo.jpg"));
    ProgramHarness program("image=" + image.toUtf8() + "\r\n");
    program.writeFile(image, "\xff\xd8\xff\xe0 photo");
    QCOMPARE(bodyOf(program.get("/oimg")), QByteArray("\xff\xd8\xff\xe0 photo"));
    QVERIFY(QFile::exists(image));
    // Pointed at the settings file, the image is not answered.
    program.server().setup().setImage(program.env.settingsFile());
    QVERIFY(program.get("/oimg").startsWith("HTTP/1.1 404 Not found\r\n"));
}

void TestAccess::wrongPinChangesNothing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("right");
    const QList<QByteArray> forms = {
        "/atsk?caltp=Call&dat=soon&pin={pin}",
        "/anot?caltp=Idea&dat=more&pin={pin}",
        "/acal?caltp=Review&dat=261218&tim=1000&dur=60&rem=15&pin={pin}",
        "/acon?caltp=Ann+Lee&dat=Acme&eml=a%40b.org&hom=1&bus=2&pag=3&pin={pin}",
        "/comd?caltp=1&par=x&pin={pin}",
    };
    const QList<QByteArray> wrongPins = {"", "0000", "864", "86420", "%208642", "8642%20", "8642&pin=8642"};
    for (const QByteArray& form : forms) {
        for (const QByteArray& pin : wrongPins)
            QTest::addRow("%s", QByteArray(form).replace("{pin}", pin).constData())
                << ProgramHarness::getRequest(QByteArray(form).replace("{pin}", pin))
                << ProgramHarness::getRequest(QByteArray(form).replace("{pin}", "8642"));
    }
    QTest::newRow("launch PIN of its own") << ProgramHarness::getRequest("/comd?caltp=0&par=x&pin=8642")
                                           << ProgramHarness::getRequest("/comd?caltp=0&par=x&pin=1357");
    QTest::newRow("post") << postRequest("/atsk", "caltp=Call&dat=soon&pin=1357")
                          << postRequest("/atsk", "caltp=Call&dat=soon&pin=8642");
}

void TestAccess::wrongPinChangesNothing()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, right);
    TestEnvironment place;
    const QString marker = place.path(QStringLiteral("started"));
    ScriptedPop3 pop3;
    ProgramHarness program(launchAndMailbox(marker, pop3.address()));
    const QMap<QString, QByteArray> before = program.storeContent();
    QVERIFY(isDeck(program.ask(request), QStringLiteral("Invalid PIN")));
    QTest::qWait(200);
    QVERIFY(!QFile::exists(marker));
    QCOMPARE(program.storeContent(), before);
    // The right PIN does change the store or start the program.
    QVERIFY(!isDeck(program.ask(right), QStringLiteral("Invalid PIN")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) || program.storeContent() != before, 5000);
}

void TestAccess::mailboxListLinksOpenTheirMails_data()
{
    QTest::addColumn<QByteArray>("pinSetting");
    QTest::addColumn<QByteArray>("openingPin");
    const QByteArray mainPin = ProgramHarness::mainPin.toUtf8();
    QTest::newRow("own PIN") << QByteArray("POP3_PIN_0=5577\r\n") << QByteArray("5577");
    QTest::newRow("empty, as written by hand") << QByteArray("POP3_PIN_0=\r\n") << mainPin;
    QTest::newRow("blank") << QByteArray("POP3_PIN_0=blank\r\n") << mainPin;
    QTest::newRow("no key") << QByteArray() << mainPin;
}

void TestAccess::mailboxListLinksOpenTheirMails()
{
    QFETCH(QByteArray, pinSetting);
    QFETCH(QByteArray, openingPin);
    ScriptedPop3 pop3({"From: Ann <ann@example.org>\r\nSubject: One\r\n\r\nFirst text\r\n",
                       "From: Bo <bo@example.org>\r\nSubject: Two\r\n\r\nSecond text\r\n"});
    pop3.password = "pw-5531";
    ProgramHarness program("POP3_Title_0=Box\r\nPOP3_Server_0=" + pop3.address().toUtf8() +
                           "\r\nPOP3_User_0=ann\r\nPOP3_Pass_0=pw-5531\r\n" + pinSetting);
    const QByteArray list = program.get("/pop3?caltp=0&pin=" + openingPin);
    QVERIFY2(isDeck(list, QStringLiteral("Mailbox content")), list.constData());
    static const QRegularExpression link(QStringLiteral("href=\"(/pop3\\?[^\"]*)\""));
    QStringList links;
    for (QRegularExpressionMatchIterator found = link.globalMatch(QString::fromUtf8(list)); found.hasNext();)
        links << found.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QCOMPARE(links.size(), 2);
    for (int i = 0; i < links.size(); ++i) {
        const QByteArray mail = program.get(links.at(i).toUtf8());
        QVERIFY2(isDeck(mail, QStringLiteral("Mailbox content")), mail.constData());
        QVERIFY2(mail.contains(i == 0 ? "First text" : "Second text"), mail.constData());
    }
}

void TestAccess::secretsStayOutOfLogTraceAndDecks()
{
    TestEnvironment place;
    ScriptedPop3 pop3({"From: Ann <ann@example.org>\r\nSubject: Hello\r\n\r\nText\r\n"});
    pop3.password = "pw-5531";
    ProgramHarness program(launchAndMailbox(place.path(QStringLiteral("started")), pop3.address()));
    const QString trace = place.path(QStringLiteral("trace.txt"));
    program.server().listener().applyTraceOptions(true, 0, trace);
    QList<QByteArray> answers;
    for (const char* pin : {"8642", "1357", "5577", "0000"}) {
        const QByteArray p(pin);
        answers << program.get("/atsk?caltp=Call&dat=soon&pin=" + p) << program.get("/comd?caltp=0&par=x&pin=" + p)
                << program.ask(postRequest("/anot", "caltp=Idea&dat=more&pin=" + p))
                << program.get("/pop3?caltp=1&pin=" + p + "&poppos=1");
        program.env.clock.advance(11 * 60);
    }
    const QByteArray list = program.get("/pop3?caltp=1&pin=5577");
    QVERIFY2(list.contains("pin=5577&amp;poppos=1"), list.constData());
    QVERIFY(pop3.commands.contains("PASS pw-5531"));
    QFile traceFile(trace);
    QVERIFY(traceFile.open(QIODevice::ReadOnly));
    const QByteArray traced = traceFile.readAll();
    QVERIFY(traced.contains("requested /atsk?caltp=Call&dat=soon&pin=****"));
    const QByteArray logged = program.lines.join(QLatin1Char('\n')).toUtf8();
    QVERIFY(logged.contains("Post parameters: caltp=Idea&dat=more&pin=****"));
    for (const QByteArray& secret : secrets) {
        QVERIFY2(!logged.contains(secret), secret.constData());
        QVERIFY2(!traced.contains(secret), secret.constData());
        for (const QByteArray& answer : answers)
            QVERIFY2(!answer.contains(secret), (secret + " in " + answer).constData());
    }
}

void TestAccess::secretsAreStoredProtected()
{
    ProgramHarness program;
    program.server().setup().setPinCode(QStringLiteral("5577"));
    LaunchCommands commands;
    commands.setPin(2, QStringLiteral("1357"));
    MailboxAccounts accounts;
    accounts.setValue(4, MailboxAccounts::Pass, QStringLiteral("pw-5531"));
    accounts.setValue(5, MailboxAccounts::Pin, QStringLiteral("8642"));
    const QByteArray text = program.env.settingsText();
    for (const QByteArray& secret : secrets)
        QVERIFY2(!text.contains(secret), secret.constData());
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("CMD_PIN_2")), QStringLiteral("1357"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_Pass_4")), QStringLiteral("pw-5531"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("POP3_PIN_5")), QStringLiteral("8642"));
    QCOMPARE(ReadSetting(QStringLiteral("Main"), QStringLiteral("PIN_Code")), QStringLiteral("5577"));
}

QTEST_GUILESS_MAIN(TestAccess)
#include "test_access.moc"
