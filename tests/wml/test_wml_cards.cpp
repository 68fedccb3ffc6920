// The thirteen cards: their bytes, the menus built from the settings, and
// what a card leaves when it cannot be completed.

#include "base/pin_guard.h"
#include "wml_fixture.h"

#include <QtTest>

class TestWmlCards : public QObject
{
    Q_OBJECT

private slots:
    void goldenDecks_data();
    void goldenDecks();
    void cardLines_data();
    void cardLines();
    void launchCenterOptions_data();
    void launchCenterOptions();
    void mailboxOptions();
    void calendarPresetIsToday();
    void contactSearchLetters_data();
    void contactSearchLetters();
    void failedListCardIsAnErrorCard_data();
    void failedListCardIsAnErrorCard();
    void listCardWithoutRoutines();
    void oldPageFileIsReplaced();
    void missingPageDirectoryLeavesNoFile();
};

namespace {

const QString settingsHead = QStringLiteral("[Main]\n");

// Whether every expected line occurs in the deck, in this order.
bool holdsInOrder(const QStringList& deck, const QStringList& expected)
{
    int at = 0;
    for (const QString& line : expected) {
        at = deck.indexOf(line, at);
        if (at < 0) {
            qWarning() << "missing or out of order:" << line;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

void TestWmlCards::goldenDecks_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("golden");
    QTest::newRow("opening I: calendar form") << "ocal"
                                              << "golden/ocal_main.wml";
    QTest::newRow("opening J: unread e-mails") << "oeml"
                                               << "golden/oeml_main.wml";
    QTest::newRow("opening T: new task form") << "atsk"
                                              << "golden/atsk_main.wml";
    QTest::newRow("opening T: new meeting form") << "acal"
                                                 << "golden/acal_main.wml";
    QTest::newRow("opening T: new contact form") << "acon"
                                                 << "golden/acon_main.wml";
    QTest::newRow("opening T: new note form") << "anot"
                                              << "golden/anot_main.wml";
}

void TestWmlCards::goldenDecks()
{
    QFETCH(QString, route);
    QFETCH(QString, golden);
    PagesFixture fixture;
    fixture.buildCard(route, 2);
    QFile expected(QFINDTESTDATA(golden));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(fixture.bytes(PagesFixture::cardPage(route, 2)), expected.readAll());
    QCOMPARE(FileTable::openCount(), 0);
}

void TestWmlCards::cardLines_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QStringList>("expected");
    const QString plainBack = QStringLiteral("<prev/>");
    const QString mainAbout = QStringLiteral("<a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>");
    const QString submit = QStringLiteral("Submit</a> <a href=\"/oabt\">About</a><br/>");
    QTest::newRow("about") << "oabt"
                           << QStringList{"<card id=\"ninput\" title=\"About Zorbel\" newcontext=\"true\">",
                                          plainBack,
                                          "<p align=\"center\">***<i>About Zorbel</i>***<br/><b>Quillmoor<br/>WAP "
                                          "Server</b><br/> <br/>",
                                          "<br/><br/>",
                                          "<a href=\"/ocal\">back</a> / <a href=\"/\">Main</a><br/>",
                                          " </p>",
                                          "</card>",
                                          "</wml>"};
    QTest::newRow("contact search") << "ocon"
                                    << QStringList{
                                           "<card id=\"ninput\" title=\"Zorbel Contacts\" newcontext=\"true\">",
                                           plainBack,
                                           "<input name=\"caltp\" title=\"\" maxlength=\"7\" value=\"\"/>",
                                           "<a href=\"/\">Main</a>",
                                           "  <a href=\"/ocon?caltp=$caltp\">Submit</a> <a href=\"/oabt\">About</a>",
                                           " </p>",
                                           "    <go href=\"/ocon\" method=\"post\">",
                                           "<postfield name=\"caltp\" value=\"$caltp\" />",
                                           "</go></do></card>",
                                           "</wml>"};
    QTest::newRow("contacts list")
        << "oconB"
        << QStringList{"<card id=\"ninput\" title=\"Zorbel Contacts\" newcontext=\"true\">",
                       plainBack,
                       " <p><img alt=\"\" localsrc=\"phone2\" src=\"\"/><i>Contacts</i><br/>",
                       "<a href=\"/ocon?contp=01\">01:</a>Smith &amp; Sons<br/>",
                       "<a href=\"/ocon\">back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>",
                       " </p></card>",
                       "</wml>"};
    QTest::newRow("tasks list") << "otsk"
                                << QStringList{"<card id=\"ninput\" title=\"Zorbel tasks\" newcontext=\"true\">",
                                               "          <prev/>",
                                               "       </do>",
                                               " <p>",
                                               "<a href=\"/otsk?caltp=01\">01:</a>Call back<br/>",
                                               mainAbout,
                                               " </p>",
                                               "    </card>",
                                               "</wml>"};
    QTest::newRow("notes list") << "onot"
                                << QStringList{"   </template>", "<card id=\"s1b1\" title = \"Zorbel notes\" > ",
                                               " <p>",           "<a href=\"/onot?caltp=01\">01:</a>Shopping<br/>",
                                               mainAbout,        " </p>",
                                               "    </card>",    "</wml>"};
    QTest::newRow("launch center")
        << "comd"
        << QStringList{"<card id=\"s1b1\" title = \"Launch center\" > ",
                       "<p><i>Launch center</i><br/>Select command:<br/>",
                       "<select multiple=\"false\" name=\"caltp\">",
                       "</select>",
                       "PIN code:<br/>",
                       "<input name=\"pin\" type=\"password\" title=\"text\" value=\"\"/>",
                       "Parameter (opt.):<br/>",
                       "<input name=\"par\" title=\"text\" maxlength=\"8\" value=\"\"/>",
                       "<a href=\"/\">Main</a> <a href=\"/comd?caltp=$caltp&amp;par=$par&amp;pin=$pin\">",
                       submit,
                       " </p>",
                       "</card>",
                       "</wml>"};
    QTest::newRow("mailboxes") << "pop3"
                               << QStringList{"<card id=\"s1b1\" title = \"Remote mailboxes\" > ",
                                              "<p><i>Remote mailboxes</i><br/>Select account:<br/>",
                                              "<select multiple=\"false\" name=\"caltp\">",
                                              "</select>",
                                              "PIN code:<br/>",
                                              "<input name=\"pin\" type=\"password\" title=\"text\" value=\"\"/>",
                                              "<a href=\"/\">Main</a> <a href=\"/pop3?caltp=$caltp&amp;pin=$pin\">",
                                              submit,
                                              " </p>",
                                              "</card>",
                                              "</wml>"};
    QTest::newRow("new meeting")
        << "acal"
        << QStringList{"<card id=\"s1b1\" title = \"add a meeting\" > ",
                       "<p><i>Add Meeting</i><br/>Title:<br/>",
                       "<input name=\"dat\" title=\"Date YYMMDD\" format=\"6N\" value=\"\"/>",
                       "<input name=\"tim\" title=\"Time HHMM\" format=\"4N\" value=\"\"/>",
                       "<input name=\"dur\" title=\"text\" format=\"4N\" value=\"\"/>",
                       "<input name=\"rem\" title=\"text\" format=\"4N\" value=\"\"/>",
                       "<input name=\"pin\" type=\"password\" title=\"text\" format=\"8N\" value=\"\"/>",
                       "<a href=\"/\">Main</a> <a href=\"/acal?caltp=$caltp&amp;dat=$dat&amp;tim=$tim&amp;dur=$dur&amp;"
                       "rem=$rem&amp;pin=$pin\">",
                       submit,
                       " </p>",
                       "</card>",
                       "</wml>"};
    QTest::newRow("new contact")
        << "acon"
        << QStringList{"<card id=\"s1b1\" title = \"add a contact\" > ",
                       "<p><i>Add Contact</i><br/>Full name:<br/>",
                       "<input name=\"eml\" title=\"E-mail\" format=\"40m\" value=\"@.\"/>",
                       "<input name=\"hom\" title=\"Home\" format=\"14N\" value=\"\"/>",
                       "<input name=\"bus\" title=\"Business\" format=\"16N\" value=\"\"/>",
                       "<input name=\"pag\" title=\"Pager\" format=\"16N\" value=\"\"/>",
                       "<a href=\"/\">Main</a> <a href=\"/acon?caltp=$caltp&amp;dat=$dat&amp;eml=$eml&amp;hom=$hom&amp;"
                       "bus=$bus&amp;pag=$pag&amp;pin=$pin\">",
                       submit,
                       " </p>",
                       "</card>",
                       "</wml>"};
    QTest::newRow("new note") << "anot"
                              << QStringList{"<card id=\"s1b1\" title = \"add a note\" > ",
                                             "<p><i>Add Note</i><br/>Note title:<br/>",
                                             "<input name=\"dat\" title=\"Note text\" format=\"80m\" value=\"\"/>",
                                             "<a href=\"/\">Main</a> <a href=\"/anot?caltp=$caltp&amp;dat=$dat&amp;"
                                             "pin=$pin\">",
                                             submit,
                                             " </p>",
                                             "</card>",
                                             "</wml>"};
}

void TestWmlCards::cardLines()
{
    QFETCH(QString, route);
    QFETCH(QStringList, expected);
    PagesFixture fixture;
    fixture.buildCard(route, 2);
    const QStringList deck = fixture.lines(PagesFixture::cardPage(route, 2));
    QVERIFY2(!deck.isEmpty(), "every line ends with CR LF");
    QCOMPARE(deck.mid(0, 2),
             (QStringList{"<?xml version=\"1.0\"?>", "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                                                     "\"http://www.wapforum.org/DTD/wml_1.1.xml\">"}));
    QCOMPARE(deck.last(), QStringLiteral("</wml>"));
    QVERIFY(holdsInOrder(deck, expected));
    QCOMPARE(FileTable::openCount(), 0);
}

void TestWmlCards::launchCenterOptions_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("no command") << QByteArray() << QStringList();
    QTest::newRow("slots 0 and 3") << QByteArray("CMD_Title_0=Mail\nCMD_Command_0=/usr/bin/true\n"
                                                 "CMD_Title_3=Backup\nCMD_Command_3=/usr/bin/backup --all\n")
                                   << QStringList{"<option value=\"0\">Mail</option>",
                                                  "<option value=\"3\">Backup</option>"};
    QTest::newRow("title without command") << QByteArray("CMD_Title_1=Lonely\nCMD_Title_7=Last\nCMD_Command_7=x\n")
                                           << QStringList{"<option value=\"7\">Last</option>"};
    QTest::newRow("title with special characters")
        << QByteArray("CMD_Title_2=Tom & Jerry <b> $5\nCMD_Command_2=/usr/bin/true\n")
        << QStringList{"<option value=\"2\">Tom &amp; Jerry &lt;b&gt; $$5</option>"};
    QTest::newRow("empty title is set") << QByteArray("CMD_Title_4=\nCMD_Command_4=/usr/bin/true\n")
                                        << QStringList{"<option value=\"4\"></option>"};
}

void TestWmlCards::launchCenterOptions()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, options);
    PagesFixture fixture;
    fixture.env.writeSettings(settingsHead.toUtf8() + settings);
    fixture.pages.Get_comd_main(2, QStringLiteral("/comd2.tmp"));
    const QStringList deck = fixture.lines(QStringLiteral("/comd2.tmp"));
    const int select = deck.indexOf(QStringLiteral("<select multiple=\"false\" name=\"caltp\">"));
    QVERIFY(select > 0);
    const int end = deck.indexOf(QStringLiteral("</select>"), select);
    QCOMPARE(deck.mid(select + 1, end - select - 1), options);
}

void TestWmlCards::mailboxOptions()
{
    PagesFixture fixture;
    fixture.env.writeSettings(settingsHead.toUtf8() +
                              "POP3_Title_0=Home & Work\nPOP3_Server_0=pop.example\nPOP3_User_0=ann\n"
                              "POP3_Pass_0=secret\n"
                              "POP3_Title_1=No password\nPOP3_Server_1=pop.example\nPOP3_User_1=bob\n"
                              "POP3_Title_5=Office\nPOP3_Server_5=mail\nPOP3_User_5=c\nPOP3_Pass_5=p\n");
    fixture.pages.Get_pop3_main(1, QStringLiteral("/pop31.tmp"));
    const QStringList deck = fixture.lines(QStringLiteral("/pop31.tmp"));
    const int select = deck.indexOf(QStringLiteral("<select multiple=\"false\" name=\"caltp\">"));
    QCOMPARE(deck.mid(select + 1, 3), (QStringList{"<option value=\"0\">Home &amp; Work</option>",
                                                   "<option value=\"5\">Office</option>", "</select>"}));
    QVERIFY(!fixture.bytes(QStringLiteral("/pop31.tmp")).contains("secret"));
}

void TestWmlCards::calendarPresetIsToday()
{
    PagesFixture fixture;
    fixture.env.clock.set(QDateTime(QDate(2027, 3, 5), QTime(23, 59)));
    fixture.pages.Get_ocal_main(0, QStringLiteral("/ocal0.tmp"));
    QVERIFY(fixture.lines(QStringLiteral("/ocal0.tmp"))
                .contains(QStringLiteral("<input name=\"dat\" title=\"Date (mm/dd)\" format=\"NN\\/NN\" "
                                         "value=\"03/05\"/>")));
}

void TestWmlCards::contactSearchLetters_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("letters");
    QTest::newRow("link") << "/ocon?caltp=smi"
                          << "smi";
    QTest::newRow("posted form") << "caltp=smi"
                                 << "smi";
    QTest::newRow("nothing typed") << "/ocon?caltp="
                                   << "";
    QTest::newRow("no request text") << ""
                                     << "*";
}

void TestWmlCards::contactSearchLetters()
{
    QFETCH(QString, request);
    QFETCH(QString, letters);
    PagesFixture fixture;
    fixture.pages.Get_ocon_mainB(3, QStringLiteral("/ocon3.tmp"), request);
    QCOMPARE(fixture.routines.lastName(), QStringLiteral("WriteContactList"));
    QCOMPARE(fixture.routines.lastArguments(), QStringList{letters});
    QVERIFY(fixture.exists(QStringLiteral("/ocon3.tmp")));
}

void TestWmlCards::failedListCardIsAnErrorCard_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QByteArray>("deck");
    QTest::newRow("before the first line")
        << int(FakeRoutines::Behaviour::Throw) << errorCardDeck("Outlook is not available");
    QTest::newRow("within the list") << int(FakeRoutines::Behaviour::WriteThenThrow)
                                     << errorCardDeck("Outlook stopped answering");
}

// A list that fails part-way never leaves a cut-off deck: the phone gets the
// whole error card, and the log names the page.
void TestWmlCards::failedListCardIsAnErrorCard()
{
    QFETCH(int, behaviour);
    QFETCH(QByteArray, deck);
    PagesFixture fixture;
    fixture.routines.behaviour = FakeRoutines::Behaviour(behaviour);
    fixture.pages.Get_oeml_main(1, QStringLiteral("/oeml1.tmp"));
    QCOMPARE(fixture.bytes(QStringLiteral("/oeml1.tmp")), deck);
    QCOMPARE(FileTable::openCount(), 0);
    QVERIFY(fixture.server.log().text().contains(QStringLiteral("/oeml1.tmp")));
}

void TestWmlCards::listCardWithoutRoutines()
{
    TestEnvironment env;
    QTemporaryDir site;
    WapServer server;
    server.setup().setPageDirectory(site.path());
    PinGuard pins;
    WmlPages pages(server, pins, nullptr, nullptr, nullptr);
    pages.Get_otsk_main(1, QStringLiteral("/otsk1.tmp"));
    QFile deck(site.filePath(QStringLiteral("otsk1.tmp")));
    QVERIFY(deck.open(QIODevice::ReadOnly));
    QCOMPARE(deck.readAll(), errorCardDeck("the module routines are not available"));
    QCOMPARE(FileTable::openCount(), 0);
}

void TestWmlCards::oldPageFileIsReplaced()
{
    PagesFixture fixture;
    QFile old(fixture.path(QStringLiteral("/acal1.tmp")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    fixture.pages.Get_acal_main(1, QStringLiteral("/acal1.tmp"));
    const QByteArray deck = fixture.bytes(QStringLiteral("/acal1.tmp"));
    QVERIFY(deck.startsWith("<?xml"));
    QVERIFY(!deck.contains('x' + QByteArray(10, 'x')));
}

void TestWmlCards::missingPageDirectoryLeavesNoFile()
{
    PagesFixture fixture;
    fixture.server.setup().setPageDirectory(fixture.site.path() + QStringLiteral("/missing/"));
    fixture.pages.Get_anot_main(1, QStringLiteral("/anot1.tmp"));
    fixture.pages.Get_oeml_main(1, QStringLiteral("/oeml1.tmp"));
    QVERIFY(!QFile::exists(fixture.site.path() + QStringLiteral("/missing/anot1.tmp")));
    QVERIFY(fixture.routines.calls.empty());
    QCOMPARE(FileTable::openCount(), 0);
}

QTEST_GUILESS_MAIN(TestWmlCards)
#include "test_wml_cards.moc"
