// The rules by which the page handlers cut their values out of a query.

#include "base/pin_guard.h"
#include "wml/handler_values.h"
#include "wml/mailbox_account.h"

#include <QtTest>

using namespace HandlerValues;

class TestHandlerValues : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void accountNumbers_data();
    void accountNumbers();
    void searchLetters_data();
    void searchLetters();
    void mailboxPins_data();
    void mailboxPins();
};

namespace {

constexpr int year = 2026;

QStringList take(const QString& rule, const QString& query)
{
    if (rule == QLatin1String("index")) {
        const DetailValues values = takeIndexValues(query);
        return {values.index, values.second};
    }
    if (rule == QLatin1String("task")) {
        const TextFormValues values = takeTextFormValues(query);
        return {values.title, values.text, values.pin};
    }
    if (rule == QLatin1String("meeting")) {
        const MeetingValues values = takeMeetingValues(query);
        return {values.title, values.date, values.time, values.duration, values.reminder, values.pin};
    }
    if (rule == QLatin1String("contact")) {
        const ContactValues values = takeContactValues(query);
        return {values.name, values.company, values.email, values.home, values.business, values.pager, values.pin};
    }
    if (rule == QLatin1String("launch")) {
        const LaunchValues values = takeLaunchValues(query);
        return {values.commandNumber, values.parameter, values.pin};
    }
    if (rule == QLatin1String("calendar")) {
        const CalendarValues values = takeCalendarValues(query, year);
        return {values.view, values.date};
    }
    const MailboxValues values = takeMailboxValues(query);
    return {values.account, values.pin, values.position};
}

} // namespace

void TestHandlerValues::values_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    const QString two = QStringLiteral("  ");
    const QString one = QStringLiteral(" ");
    const QString none;

    QTest::newRow("index two digits") << "index"
                                      << "caltp=07" << QStringList{"07", none};
    QTest::newRow("index three digits") << "index"
                                        << "contp=123" << QStringList{"123", none};
    QTest::newRow("index name not looked at") << "index"
                                              << "xxxxxx42" << QStringList{"42", none};
    QTest::newRow("index shorter than the name") << "index"
                                                 << "cal" << QStringList{none, none};
    QTest::newRow("index empty query") << "index"
                                       << "" << QStringList{two, one};

    QTest::newRow("note with pin") << "task"
                                   << "caltp=Call back&dat=after lunch&pin=1234"
                                   << QStringList{"Call back", "after lunch", "1234"};
    QTest::newRow("note without pin") << "task"
                                      << "caltp=Call back&dat=after lunch"
                                      << QStringList{"Call back", "after lunch", none};
    QTest::newRow("note without dat") << "task"
                                      << "caltp=Call back&pin=1234" << QStringList{"Call back&pin=1234", none, none};
    QTest::newRow("note out of order") << "task"
                                       << "caltp=A&pin=1&dat=B" << QStringList{"A&pin=1", "B", none};
    QTest::newRow("note text cut at a later delimiter")
        << "task"
        << "caltp=T&dat=x&pin=y&pin=9" << QStringList{"T", "x", "y&pin=9"};
    QTest::newRow("note empty values") << "task"
                                       << "caltp=&dat=&pin=" << QStringList{none, none, none};
    QTest::newRow("note empty query") << "task"
                                      << "" << QStringList{two, one, none};
    QTest::newRow("note only the name") << "task"
                                        << "caltp=" << QStringList{none, none, none};

    QTest::newRow("meeting full") << "meeting"
                                  << "caltp=Review&dat=261217&tim=0930&dur=60&rem=15&pin=42"
                                  << QStringList{"Review", "261217", "0930", "60", "15", "42"};
    QTest::newRow("meeting decoded slashes stay")
        << "meeting"
        << "caltp=A/B&dat=12/24/26&tim=&dur=&rem=&pin=" << QStringList{"A/B", "12/24/26", none, none, none, none};
    QTest::newRow("meeting missing tim") << "meeting"
                                         << "caltp=R&dat=261217&dur=60&rem=15&pin=42"
                                         << QStringList{"R", "261217&dur=60&rem=15&pin=42", none, none, none, none};
    QTest::newRow("meeting empty query") << "meeting"
                                         << "" << QStringList{two, one, none, none, none, none};

    QTest::newRow("contact full") << "contact"
                                  << "caltp=Ann Lee&dat=ACME&eml=a@b.c&hom=1&bus=2&pag=3&pin=77"
                                  << QStringList{"Ann Lee", "ACME", "a@b.c", "1", "2", "3", "77"};
    QTest::newRow("contact empty query") << "contact"
                                         << "" << QStringList{two, one, none, none, none, none, none};

    QTest::newRow("launch number only") << "launch"
                                        << "caltp=3" << QStringList{"3", none, none};
    QTest::newRow("launch full") << "launch"
                                 << "caltp=3&par=doc 1&pin=0000" << QStringList{"3", "doc 1", "0000"};
    QTest::newRow("launch empty query") << "launch"
                                        << "" << QStringList{two, none, none};

    QTest::newRow("calendar slash") << "calendar"
                                    << "caltp=M&dat=03/05" << QStringList{"M", "03/05/2026"};
    QTest::newRow("calendar encoded slash") << "calendar"
                                            << "caltp=W&dat=12%2F17" << QStringList{"W", "12/17/2026"};
    QTest::newRow("calendar encoded lower case") << "calendar"
                                                 << "caltp=D&dat=01%2f02" << QStringList{"D", "01/02/2026"};
    QTest::newRow("calendar percent at the start") << "calendar"
                                                   << "%2F17" << QStringList{"", "/17/2026"};
    QTest::newRow("calendar percent second") << "calendar"
                                             << "1%2F17" << QStringList{"", "1/17/2026"};
    QTest::newRow("calendar view only") << "calendar"
                                        << "caltp=D" << QStringList{"D", "//2026"};
    QTest::newRow("calendar short") << "calendar"
                                    << "calt" << QStringList{none, "//2026"};
    QTest::newRow("calendar empty query") << "calendar"
                                          << "" << QStringList{two, one};
    QTest::newRow("calendar empty view") << "calendar"
                                         << "caltp=&dat=12/18" << QStringList{none, "12/18/2026"};
    QTest::newRow("calendar empty view encoded") << "calendar"
                                                 << "caltp=&dat=12%2F18" << QStringList{none, "12/18/2026"};
    QTest::newRow("calendar two letters") << "calendar"
                                          << "caltp=DW&dat=12/18" << QStringList{"D", "=1//1/2026"};
    QTest::newRow("calendar one-digit month") << "calendar"
                                              << "caltp=D&dat=1/5" << QStringList{"D", "1///2026"};

    QTest::newRow("mailbox list") << "mailbox"
                                  << "caltp=2&pin=1234" << QStringList{"2", "1234", none};
    QTest::newRow("mailbox one mail") << "mailbox"
                                      << "caltp=2&pin=1234&poppos=5" << QStringList{"2", "1234", "5"};
    QTest::newRow("mailbox no pin") << "mailbox"
                                    << "caltp=2" << QStringList{"2", none, none};
    QTest::newRow("mailbox position without pin") << "mailbox"
                                                  << "caltp=2&poppos=7" << QStringList{"2", none, "7"};
    QTest::newRow("mailbox empty position") << "mailbox"
                                            << "caltp=1&pin=9&poppos=" << QStringList{"1", "9", none};
    QTest::newRow("mailbox position keeps the rest")
        << "mailbox"
        << "caltp=1&pin=9&poppos=5&poppos=6" << QStringList{"1", "9", "5&poppos=6"};
    QTest::newRow("mailbox pin before position 7") << "mailbox"
                                                   << "&pin=12345&pin=6" << QStringList{"2345", "6", none};
    QTest::newRow("mailbox empty query") << "mailbox"
                                         << "" << QStringList{two, one, none};
}

void TestHandlerValues::values()
{
    QFETCH(QString, rule);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(take(rule, query), expected);
}

void TestHandlerValues::accountNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::newRow("plain") << "2"
                           << "2";
    QTest::newRow("leading zero") << "01"
                                  << "1";
    QTest::newRow("zero") << "00"
                          << "0";
    QTest::newRow("trailing text") << "3abc"
                                   << "3";
    QTest::newRow("blanks first") << "  4"
                                  << "4";
    QTest::newRow("none") << "x"
                          << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("negative") << "-2"
                              << "-2";
    QTest::newRow("minus zero") << "-0"
                                << "0";
    QTest::newRow("long") << "000123456789012345678901234567890"
                          << "123456789012345678901234567890";
}

void TestHandlerValues::accountNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(accountNumber(text), number);
}

void TestHandlerValues::searchLetters_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("letters");
    QTest::newRow("link") << "/ocon?caltp=smi"
                          << "smi";
    QTest::newRow("posted") << "caltp=smi"
                            << "smi";
    QTest::newRow("nothing typed") << "/ocon?caltp="
                                   << "";
    QTest::newRow("empty request") << ""
                                   << "*";
    QTest::newRow("no caltp") << "/ocon?x=1"
                              << "*";
    QTest::newRow("first caltp") << "caltp=a caltp=b"
                                 << "a caltp=b";
}

void TestHandlerValues::searchLetters()
{
    QFETCH(QString, request);
    QFETCH(QString, letters);
    QCOMPARE(HandlerValues::searchLetters(request), letters);
}

void TestHandlerValues::mailboxPins_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("mainPin");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("own pin") << "1234"
                             << "1234"
                             << "" << true;
    QTest::newRow("own pin wrong") << "1234"
                                   << "1235"
                                   << "1235" << false;
    QTest::newRow("own pin trailing blank") << "1234"
                                            << "1234 "
                                            << "" << false;
    QTest::newRow("own pin case") << "abC"
                                  << "abc"
                                  << "" << false;
    QTest::newRow("own pin empty sent") << "1234"
                                        << ""
                                        << "" << false;
    QTest::newRow("no own pin, main pin matches") << "blank"
                                                  << "9999"
                                                  << "9999" << true;
    QTest::newRow("no own pin, main pin differs") << "blank"
                                                  << "1234"
                                                  << "9999" << false;
    QTest::newRow("no own pin, main pin empty") << "blank"
                                                << ""
                                                << "" << false;
    QTest::newRow("no own pin, main pin empty, any pin") << "blank"
                                                         << "1234"
                                                         << "" << false;
    QTest::newRow("empty own pin is no pin") << ""
                                             << ""
                                             << "" << false;
    QTest::newRow("empty own pin, main pin") << ""
                                             << "9999"
                                             << "9999" << true;
}

void TestHandlerValues::mailboxPins()
{
    QFETCH(QString, stored);
    QFETCH(QString, sent);
    QFETCH(QString, mainPin);
    QFETCH(bool, accepted);
    PinGuard pins;
    const auto check = [&](const QString& expected, const QString& given) {
        return pins.check(expected, given, QStringLiteral("127.0.0.1"));
    };
    QCOMPARE(MailboxPinAccepted(stored, sent, mainPin, check), accepted);
}

QTEST_GUILESS_MAIN(TestHandlerValues)
#include "test_handler_values.moc"
