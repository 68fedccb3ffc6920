#include "phone_routes.h"

#include "running_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <algorithm>

namespace {

const QStringList noParameters{QStringLiteral("no parameters sent")};
const QString invalidPin = QStringLiteral("Invalid PIN code.");

PhoneRequest card(const QString& name, const QByteArray& target, const QStringList& shown)
{
    PhoneRequest request;
    request.name = name;
    request.target = target;
    request.shown = shown;
    return request;
}

PhoneRequest posted(const QString& name, const QByteArray& target, const QByteArray& body, const QStringList& shown)
{
    PhoneRequest request = card(name, target, shown);
    request.postBody = body;
    return request;
}

PhoneRequest adding(PhoneRequest request, const QString& folder, const QString& savedText, bool saved)
{
    request.storeFolder = folder;
    request.savedText = savedText;
    request.saved = saved;
    return request;
}

PhoneRequest launching(const QString& name, const QByteArray& target, const QStringList& shown,
                       const QStringList& arguments, bool launched)
{
    PhoneRequest request = card(name, target, shown);
    request.launchChecked = true;
    request.launched = launched;
    request.launchArguments = arguments;
    return request;
}

QList<PhoneRequest> menuAndFiles()
{
    PhoneRequest missing = card(QStringLiteral("missing file"), "/nothere.wml", {});
    missing.status = 404;
    PhoneRequest notTaken =
        card(QStringLiteral("file type not taken"), "/logo.png", {"That file type is not supported by your browser."});
    notTaken.accept = "text/vnd.wap.wml";
    return {
        card(QStringLiteral("main menu"), "/", {"Contacts", "Calendar", "Launch center", "Mailboxes"}),
        card(QStringLiteral("about"), "/oabt", {"About Zorbel", "WAP Server"}),
        card(QStringLiteral("about with a query"), "/oabt?caltp=1", {"About Zorbel"}),
        missing,
        notTaken,
    };
}

QList<PhoneRequest> lists()
{
    return {
        card(QStringLiteral("contact search"), "/ocon", {"Enter letters to search in name"}),
        card(QStringLiteral("contacts, all"), "/ocon?caltp=*", {"Contacts", "01:Quast, Edda", "02:Zeller, Bruno"}),
        card(QStringLiteral("contacts, two letters"), "/ocon?caltp=qu", {"01:Quast, Edda"}),
        posted(QStringLiteral("contacts, posted search"), "/ocon", "caltp=ze", {"01:Zeller, Bruno"}),
        card(QStringLiteral("contact detail"), "/ocon?contp=01",
             {"Contact detail:", "Quast", "Edda", "Company: Quast & Partner", "BN:+49 30 1234"}),
        card(QStringLiteral("contact detail, second"), "/ocon?contp=02", {"Zeller", "Bruno"}),
        card(QStringLiteral("contact detail, no query"), "/ocon?", noParameters),
        card(QStringLiteral("unread e-mails"), "/oeml", {"New E-Mail", "Fixture & <mail>"}),
        card(QStringLiteral("e-mail detail"), "/oeml?caltp=01",
             {"Subject: Fixture & <mail>", "Size:", "Please check the gate."}),
        card(QStringLiteral("e-mail detail, no query"), "/oeml?", noParameters),
        card(QStringLiteral("tasks"), "/otsk", {"Tasks list:", "Water the plants"}),
        card(QStringLiteral("task detail"), "/otsk?caltp=01", {"Water the plants", "twice a week", "% Complete:0"}),
        card(QStringLiteral("task detail, no query"), "/otsk?", noParameters),
        card(QStringLiteral("notes"), "/onot", {"Note Headers:", "Gate code"}),
        card(QStringLiteral("note detail"), "/onot?caltp=01", {"Note ID 01:", "Gate code", "four seven one one"}),
        card(QStringLiteral("note detail, no query"), "/onot?", noParameters),
    };
}

QList<PhoneRequest> calendar(const QDate& today)
{
    const QByteArray date = today.toString(QStringLiteral("MM/dd")).toLatin1();
    const QByteArray encodedDate = today.toString(QStringLiteral("MM'%2F'dd")).toLatin1();
    const QString meeting = QStringLiteral("10:00 - 11:00 Fixture review (Room 3)");
    return {
        card(QStringLiteral("calendar form"), "/ocal", {"Online Calendar", "View type"}),
        card(QStringLiteral("calendar, day"), "/ocal?caltp=D&dat=" + date, {"1 day schedule:", meeting}),
        card(QStringLiteral("calendar, week, encoded date"), "/ocal?caltp=W&dat=" + encodedDate,
             {"1 week schedule:", meeting}),
        card(QStringLiteral("calendar, month"), "/ocal?caltp=M&dat=" + date, {"1 month schedule:", meeting}),
        posted(QStringLiteral("calendar, posted form"), "/ocal", "caltp=W&dat=" + date, {"1 week schedule:", meeting}),
        card(QStringLiteral("calendar, no query"), "/ocal?", noParameters),
        card(QStringLiteral("calendar, empty view"), "/ocal?caltp=&dat=" + date,
             {"1 day schedule:", "1 week schedule:", "1 month schedule:", meeting}),
    };
}

// A date that is no date gets the adding form's answer, with Back to the calendar.
QList<PhoneRequest> badCalendarDates()
{
    QList<PhoneRequest> requests;
    for (const char* query : {"caltp=D&dat=02/30", "caltp=W&dat=13/45", "caltp=M&dat=02%2F31",
                              "caltp=D&dat=", "caltp=DW&dat=12/18", "caltp=D&dat=1/5"})
        requests << card(QStringLiteral("calendar, bad date ") + QString::fromLatin1(query),
                         "/ocal?" + QByteArray(query), {"Invalid date/time.", "Back"});
    return requests;
}

QList<PhoneRequest> addingForms(const QDate& today)
{
    const QByteArray pin = PhonePins::pinCode.toLatin1();
    const QByteArray tomorrow = today.addDays(1).toString(QStringLiteral("yyMMdd")).toLatin1();
    const QString taskAdded = QStringLiteral("The task has been added in your list.");
    const QString tasks = QStringLiteral("tasks");
    const QString notes = QStringLiteral("notes");
    const QString meetings = QStringLiteral("calendar");
    const QString contacts = QStringLiteral("contacts");
    return {
        card(QStringLiteral("task form"), "/atsk", {"Add New Task"}),
        adding(card(QStringLiteral("task, right PIN"), "/atsk?caltp=Phone%20task&dat=from%20the%20phone&pin=" + pin,
                    {taskAdded}),
               tasks, QStringLiteral("Phone task"), true),
        adding(card(QStringLiteral("task, wrong PIN"), "/atsk?caltp=Refused%20task&dat=x&pin=2469", {invalidPin}),
               tasks, QStringLiteral("Refused task"), false),
        adding(posted(QStringLiteral("task, posted form"), "/atsk", "caltp=Posted%20task&dat=by%20form&pin=" + pin,
                      {taskAdded}),
               tasks, QStringLiteral("Posted task"), true),
        card(QStringLiteral("note form"), "/anot", {"Add Note"}),
        adding(card(QStringLiteral("note, right PIN"), "/anot?caltp=Phone%20note&dat=remember%20this&pin=" + pin,
                    {"The note has been added in your list."}),
               notes, QStringLiteral("Phone note"), true),
        adding(card(QStringLiteral("note, wrong PIN"), "/anot?caltp=Refused%20note&dat=x&pin=", {invalidPin}), notes,
               QStringLiteral("Refused note"), false),
        card(QStringLiteral("meeting form"), "/acal", {"Add Meeting"}),
        adding(card(QStringLiteral("meeting, right PIN"),
                    "/acal?caltp=Phone%20meeting&dat=" + tomorrow + "&tim=1430&dur=45&rem=15&pin=" + pin,
                    {"The meeting has been added in your list."}),
               meetings, QStringLiteral("Phone meeting"), true),
        adding(card(QStringLiteral("meeting, wrong PIN"),
                    "/acal?caltp=Refused%20meeting&dat=" + tomorrow + "&tim=1430&dur=45&rem=15&pin=2468%20",
                    {invalidPin}),
               meetings, QStringLiteral("Refused meeting"), false),
        adding(card(QStringLiteral("meeting, bad date"),
                    "/acal?caltp=Bad%20meeting&dat=261317&tim=1430&dur=45&rem=15&pin=" + pin, {"Invalid date/time."}),
               meetings, QStringLiteral("Bad meeting"), false),
        card(QStringLiteral("contact form"), "/acon", {"Add Contact"}),
        adding(card(QStringLiteral("contact, right PIN"),
                    "/acon?caltp=Phone%20Contact&dat=Acme&eml=pc%40example.org&hom=0301234&bus=0305678&pag=&pin=" + pin,
                    {"The contact has been added in your list."}),
               contacts, QStringLiteral("Phone Contact"), true),
        adding(card(QStringLiteral("contact, wrong PIN"),
                    "/acon?caltp=Refused%20Contact&dat=&eml=&hom=&bus=&pag=&pin=1234", {invalidPin}),
               contacts, QStringLiteral("Refused Contact"), false),
    };
}

// What phones type beyond ASCII: UTF-8 escaped or raw, Windows-1252 bytes
// (%80 is the euro sign), Cyrillic, CJK and emoji; saved in UTF-8 and found
// again by the contact search.
QList<PhoneRequest> typedLetters(const QDate& today)
{
    const QByteArray pin = PhonePins::pinCode.toLatin1();
    const QByteArray tomorrow = today.addDays(1).toString(QStringLiteral("yyMMdd")).toLatin1();
    const QString contactAdded = QStringLiteral("The contact has been added in your list.");
    return {
        adding(card(QStringLiteral("task typed in UTF-8"),
                    "/atsk?caltp=K%C3%A4se%20kaufen&dat=f%C3%BCr%20M%C3%BCller&pin=" + pin,
                    {"The task has been added in your list."}),
               QStringLiteral("tasks"), QStringLiteral("Käse kaufen"), true),
        adding(posted(QStringLiteral("task posted in Windows-1252"), "/atsk",
                      "caltp=5%80 f\xFCr Br\xF6tchen&dat=M\xFCller&pin=" + pin,
                      {"The task has been added in your list."}),
               QStringLiteral("tasks"), QStringLiteral("5€ für Brötchen"), true),
        adding(card(QStringLiteral("note typed in CJK and emoji"),
                    "/anot?caltp=%E5%B1%B1%E7%94%B0&dat=%F0%9F%98%80%20%D0%98%D0%B2%D0%B0%D0%BD&pin=" + pin,
                    {"The note has been added in your list."}),
               QStringLiteral("notes"), QStringLiteral("😀 Иван"), true),
        adding(card(QStringLiteral("meeting typed in UTF-8"),
                    "/acal?caltp=Tr%C3%A4ffen%20%C3%85sa&dat=" + tomorrow + "&tim=0900&dur=30&rem=5&pin=" + pin,
                    {"The meeting has been added in your list."}),
               QStringLiteral("calendar"), QStringLiteral("Träffen Åsa"), true),
        adding(card(QStringLiteral("contact typed in UTF-8"),
                    "/acon?caltp=Anders%20%C3%85ngstr%C3%B6m&dat=Caf%C3%A9&eml=&hom=&bus=&pag=&pin=" + pin,
                    {contactAdded}),
               QStringLiteral("contacts"), QStringLiteral("Ångström"), true),
        adding(
            posted(
                QStringLiteral("contact posted in raw UTF-8"), "/acon",
                "caltp=\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E&dat=K\xC3\xA4serei&eml=&hom=&bus=&pag=&pin=" +
                    pin,
                {contactAdded}),
            QStringLiteral("contacts"), QStringLiteral("Käserei"), true),
        card(QStringLiteral("search in UTF-8, other case"), "/ocon?caltp=%C3%A5NGSTR", {"Ångström, Anders"}),
        card(QStringLiteral("search in CJK"), "/ocon?caltp=%E5%B1%B1", {"太郎, 山田"}),
        posted(QStringLiteral("search posted in raw UTF-8"), "/ocon", "caltp=str\xC3\xB6m", {"Ångström, Anders"}),
        card(QStringLiteral("search in Windows-1252"), "/ocon?caltp=%C5ngstr%F6m", {"Ångström, Anders"}),
        card(QStringLiteral("search keeps a plus"), "/ocon?caltp=%C3%85ngstr%C3%B6m+", {"Contacts"}),
    };
}

QList<PhoneRequest> launchCenter()
{
    const QByteArray pin = PhonePins::pinCode.toLatin1();
    return {
        card(QStringLiteral("launch center"), "/comd", {"Launch center", "Record & check", "Broken"}),
        launching(QStringLiteral("launch, wrong PIN"), "/comd?caltp=1&par=x&pin=0000", {invalidPin}, {}, false),
        launching(QStringLiteral("launch, right PIN"), "/comd?caltp=1&par=it%27s%20%22a%20b%22;$(x)&pin=" + pin,
                  {"Command: Record & check has been lauched."}, {"fixed", "it's \"a b\";$(x)"}, true),
        launching(QStringLiteral("launch, parameter in UTF-8"), "/comd?caltp=1&par=M%C3%BCller&pin=" + pin,
                  {"Command: Record & check has been lauched."}, {"fixed", "Müller"}, true),
        launching(QStringLiteral("launch, no parameter"), "/comd?caltp=1&par=&pin=" + pin,
                  {"Command: Record & check has been lauched."}, {"fixed"}, true),
        card(QStringLiteral("launch, missing program"), "/comd?caltp=4&par=&pin=" + pin,
             {"Command: Broken could not be started."}),
        card(QStringLiteral("launch, unused row"), "/comd?caltp=6&par=&pin=" + pin, {"Invalid command."}),
        card(QStringLiteral("launch, no query"), "/comd?", {"Invalid command."}),
    };
}

QList<PhoneRequest> mailboxes()
{
    const QByteArray pin = PhonePins::mailbox.toLatin1();
    return {
        card(QStringLiteral("mailbox form"), "/pop3", {"Remote mailboxes", "Ann's <box>", "Ann's IMAP"}),
        card(QStringLiteral("mailbox list"), "/pop3?caltp=2&pin=" + pin,
             {"3 e-mail(s):", "#1", "From: eve@example.org", "Sjt:Lunch & more", "Sjt:Third"}),
        card(QStringLiteral("one mail"), "/pop3?caltp=2&pin=" + pin + "&poppos=1",
             {"E-mail #1:", "Sjt:Lunch & more", "See you at 12 <sharp>"}),
        card(QStringLiteral("mail, quoted-printable"), "/pop3?caltp=2&pin=" + pin + "&poppos=2",
             {"E-mail #2:", "a=b and joined"}),
        card(QStringLiteral("IMAP folder list"), "/pop3?caltp=3&pin=" + pin,
             {"3 e-mail(s):", "#1", "From: eve@example.org", "Sjt:Lunch & more", "Sjt:Third"}),
        card(QStringLiteral("one mail over IMAP"), "/pop3?caltp=3&pin=" + pin + "&poppos=2",
             {"E-mail #2:", "a=b and joined"}),
        card(QStringLiteral("mailbox, wrong PIN"), "/pop3?caltp=2&pin=1111", {invalidPin}),
        card(QStringLiteral("mailbox not configured"), "/pop3?caltp=5&pin=" + PhonePins::pinCode.toLatin1(),
             {"Invalid command."}),
    };
}

QString withoutSpace(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

int filesHolding(const QString& folder, const QString& text)
{
    int count = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile item(file.filePath());
        if (item.open(QIODevice::ReadOnly) && QString::fromUtf8(item.readAll()).contains(text))
            ++count;
    }
    return count;
}

QStringList recordedArguments(const QString& record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> parts = file.readAll().split('\0');
    parts.removeLast();
    QStringList arguments;
    for (const QByteArray& part : parts)
        arguments << QString::fromUtf8(part);
    return arguments;
}

} // namespace

QList<PhoneRequest> phoneRequests(const QDate& today)
{
    QList<PhoneRequest> requests = menuAndFiles() + lists() + calendar(today) + badCalendarDates() +
                                   addingForms(today) + typedLetters(today) + launchCenter() + mailboxes();
    // Wrong PINs go last: after five of them the server refuses every PIN from
    // this address for ten minutes, and the right ones must come before that.
    std::stable_partition(requests.begin(), requests.end(), [](const PhoneRequest& request) {
        return !request.name.contains(QLatin1String("wrong PIN"));
    });
    return requests;
}

QStringList missingTexts(const QString& shown, const QStringList& wanted)
{
    const QString compact = withoutSpace(shown);
    QStringList missing;
    for (const QString& text : wanted) {
        if (!compact.contains(withoutSpace(text)))
            missing << text;
    }
    return missing;
}

RequestEffects::RequestEffects(const RunningServer& server, const PhoneRequest& request)
    : m_server(server), m_request(request)
{
    m_itemsBefore = storedItems();
    if (m_request.launchChecked)
        QFile::remove(m_server.launchRecord());
}

int RequestEffects::storedItems() const
{
    return m_request.storeFolder.isEmpty()
               ? 0
               : QDir(m_server.storeFolder(m_request.storeFolder)).entryList(QDir::Files).size();
}

QString RequestEffects::verify() const
{
    return verifyStore() + verifyLaunch();
}

QString RequestEffects::verifyStore() const
{
    if (m_request.storeFolder.isEmpty())
        return QString();
    const int added = storedItems() - m_itemsBefore;
    const int holding = filesHolding(m_server.storeFolder(m_request.storeFolder), m_request.savedText);
    const int expected = m_request.saved ? 1 : 0;
    if (added != expected || holding != expected)
        return QStringLiteral("%1 new items in %2, %3 holding \"%4\"; expected %5. ")
            .arg(added)
            .arg(m_request.storeFolder)
            .arg(holding)
            .arg(m_request.savedText)
            .arg(expected);
    return QString();
}

// The helper runs detached from the server, so its record is awaited; a start
// that must not happen is given half a second to show up all the same.
QString RequestEffects::verifyLaunch() const
{
    if (!m_request.launchChecked)
        return QString();
    QElapsedTimer waited;
    waited.start();
    const int limit = m_request.launched ? 10000 : 500;
    while (!QFile::exists(m_server.launchRecord()) && waited.elapsed() < limit)
        QTest::qWait(20);
    if (QFile::exists(m_server.launchRecord()) != m_request.launched)
        return m_request.launched ? QStringLiteral("the command did not start. ")
                                  : QStringLiteral("the command started. ");
    const QStringList arguments = recordedArguments(m_server.launchRecord());
    if (m_request.launched && arguments != m_request.launchArguments)
        return QStringLiteral("the command got the arguments [") + arguments.join(QStringLiteral("|")) +
               QStringLiteral("]. ");
    return QString();
}
