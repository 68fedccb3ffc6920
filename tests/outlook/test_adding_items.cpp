#include "outlook/outlook_access.h"
#include "outlook_fixture.h"

#include <QStandardPaths>

namespace {

const QString mainPin = QStringLiteral("4711");

struct Answer
{
    QString title;
    QString line;
    QString back;
};

// The answer card: header_standard_new's eleven lines, the paragraph, the footer.
QStringList answerCard(const Answer& answer)
{
    return QStringList{Wml::prologueXml,
                       Wml::prologueDoctype,
                       QString(),
                       "<wml>",
                       "  <template>",
                       "      <do type=\"prev\" label=\"Back\">",
                       "         <prev/>",
                       "      </do>",
                       "   </template>",
                       QString(),
                       "<card id=\"s1b1\" title = \"" + answer.title + "\" > ",
                       answer.line,
                       "<a href=\"" + answer.back +
                           "\">Back</a> <a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>",
                       "</p></card>",
                       "</wml>"};
}

const Answer invalidPin{"Invalid PIN", "<p>Invalid PIN code.<br/>", ""};
const Answer taskAdded{"task added", "<p>The task has been added in your list.<br/>", "/ocal"};
const Answer noteAdded{"note added", "<p>The note has been added in your list.<br/>", "/ocal"};
const Answer meetingAdded{"meeting added", "<p>The meeting has been added in your list.<br/>", "/ocal"};
const Answer badDate{"Invalid date/time", "<p>Invalid date/time.<br/>", "/acal"};
const Answer contactAdded{"Contact added", "<p>The contact has been added in your list.<br/>", "/ocon"};
const Answer nameMissing{"name missing", "<p>You must enter a name.<br/>", "/acon"};

Answer refusedFor(const QString& back)
{
    Answer answer = invalidPin;
    answer.back = back;
    return answer;
}

// The peers run with a home of their own in the test's folder.
QProcessEnvironment peerEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("LANG", "C.UTF-8");
    return environment;
}

} // namespace

class TestAddingItems : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<OutlookFixture>();
        m_request.peer = QStringLiteral("127.0.0.1");
    }
    void cleanup() { m_store.reset(); }

    void pinCheck_data();
    void pinCheck();
    void taskAndNote();
    void emptyTitlesStillCreated();
    void meeting();
    void meetingDateAndTime_data();
    void meetingDateAndTime();
    void minutes_data();
    void minutes();
    void minutesTooLarge();
    void contact();
    void contactNameOnly();
    void contactWithoutName();
    void addedItemsAreListed();
    void storeNotAvailable();
    void answerCardsCompile();

    void khalListsTheMeeting();
    void khardShowsTheContact();
    void khardReadsTheNameAndCompany_data();
    void khardReadsTheNameAndCompany();
    void todomanListsTheTask();

private:
    QStringList addTask(const QString& title, const QString& text, const QString& pin = mainPin)
    {
        m_store->bridge.add_tsk(m_request, title, text, m_store->pagePath(), pin);
        return m_store->pageLines();
    }
    QStringList addNote(const QString& title, const QString& text, const QString& pin = mainPin)
    {
        m_store->bridge.addnot(m_request, title, text, m_store->pagePath(), pin);
        return m_store->pageLines();
    }
    QStringList addMeeting(const QString& title, const QString& date, const QString& time, const QString& duration,
                           const QString& reminder, const QString& pin = mainPin)
    {
        m_store->bridge.add_cal(m_request, title, date, m_store->pagePath(), time, duration, reminder, pin);
        return m_store->pageLines();
    }
    QStringList addContact(const QString& name, const QString& company, const QString& email, const QString& home,
                           const QString& business, const QString& pager, const QString& pin = mainPin)
    {
        m_store->bridge.add_con(m_request, name, company, m_store->pagePath(), email, home, business, pager, pin);
        return m_store->pageLines();
    }
    int savedCount(const QString& folder) const
    {
        return QDir(m_store->storePath(folder)).entryList(QDir::Files).size();
    }
    template <class Kind> std::shared_ptr<const Kind> onlyItem(int folder)
    {
        Items items = OpenOutlookItems(folder, OutlookAccess::startKey);
        if (items.Count() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<const Kind>(items.GetFirst());
    }
    // Runs a peer with its config file written into a home of its own.
    QString runPeer(const QString& program, const QStringList& arguments, const QString& configFile,
                    const QString& config)
    {
        const QString home = m_store->env.path("home");
        const QString path = home + "/.config/" + configFile;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return "config not written";
        file.write(config.toUtf8());
        file.close();
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + " is missing (see scripts/packages/test-outlook.txt)";
        QProcess peer;
        peer.setProcessEnvironment(peerEnvironment(home));
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(program, arguments);
        if (!peer.waitForFinished(30000))
            return program + " did not finish";
        return QString::fromUtf8(peer.readAll());
    }

    std::unique_ptr<OutlookFixture> m_store;
    RequestContext m_request;
};

void TestAddingItems::pinCheck_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << mainPin << mainPin << true;
    QTest::newRow("letters same") << "AbC9"
                                  << "AbC9" << true;
    QTest::newRow("other case") << "AbC9"
                                << "abc9" << false;
    QTest::newRow("trailing blank") << mainPin << "4711 " << false;
    QTest::newRow("prefix") << mainPin << "471" << false;
    QTest::newRow("nothing given") << mainPin << "" << false;
    QTest::newRow("no code, nothing given") << ""
                                            << "" << false;
    QTest::newRow("no code, the word blank") << ""
                                             << "blank" << false;
}

// Every adding form under one check; a refused PIN creates nothing and leads
// back to its own form.
void TestAddingItems::pinCheck()
{
    QFETCH(QString, code);
    QFETCH(QString, given);
    QFETCH(bool, accepted);
    m_store->setup.setPinCode(code);
    QCOMPARE(addTask("t", "x", given), answerCard(accepted ? taskAdded : refusedFor("/atsk")));
    QCOMPARE(addNote("n", "x", given), answerCard(accepted ? noteAdded : refusedFor("/anot")));
    QCOMPARE(addMeeting("m", "261217", "0930", "30", "5", given),
             answerCard(accepted ? meetingAdded : refusedFor("/acal")));
    QCOMPARE(addContact("c", "", "", "", "", "", given), answerCard(accepted ? contactAdded : refusedFor("/acon")));
    for (const char* folder : {"Tasks", "Notes", "Calendar", "Contacts"})
        QCOMPARE(savedCount(folder), accepted ? 1 : 0);
}

void TestAddingItems::taskAndNote()
{
    QCOMPARE(addTask("Call <Anna> & Bob", "about the $5 offer"), answerCard(taskAdded));
    const auto task = onlyItem<TaskItem>(olFolderTasks);
    QVERIFY(task);
    QCOMPARE(task->Subject(), QStringLiteral("Call <Anna> & Bob"));
    QCOMPARE(task->Body(), QStringLiteral("about the $5 offer"));
    QCOMPARE(task->PercentComplete(), 0);

    QCOMPARE(addNote("Shopping", "milk & eggs"), answerCard(noteAdded));
    const auto note = onlyItem<NoteItem>(olFolderNotes);
    QVERIFY(note);
    QCOMPARE(note->Subject(), QStringLiteral("Shopping"));
    QCOMPARE(note->Body(), QStringLiteral("Shopping\r\nmilk & eggs"));
}

void TestAddingItems::emptyTitlesStillCreated()
{
    QCOMPARE(addTask("", ""), answerCard(taskAdded));
    QCOMPARE(addNote("", "only text"), answerCard(noteAdded));
    QCOMPARE(savedCount("Tasks"), 1);
    QCOMPARE(savedCount("Notes"), 1);
    QCOMPARE(onlyItem<NoteItem>(olFolderNotes)->Subject(), QString());
}

void TestAddingItems::meeting()
{
    QCOMPARE(addMeeting("Review & <plan>", "261217", "0930", "45", "10"), answerCard(meetingAdded));
    const auto meeting = onlyItem<AppointmentItem>(olFolderCalendar);
    QVERIFY(meeting);
    QCOMPARE(meeting->Start(), QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
    QCOMPARE(meeting->End(), QDateTime(QDate(2026, 12, 17), QTime(10, 15)));
    QCOMPARE(meeting->Subject(), QStringLiteral("Review & <plan>"));
    QCOMPARE(meeting->Body(), QStringLiteral("entered via cell phone"));
    QCOMPARE(meeting->Location(), QString());
    QVERIFY(meeting->ReminderSet());
    QCOMPARE(meeting->ReminderMinutesBeforeStart(), 10);
    QVERIFY(!meeting->AllDayEvent());
}

void TestAddingItems::meetingDateAndTime_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("start"); // invalid: the bad-date card
    QTest::newRow("17 December 2026 09:30") << "261217"
                                            << "0930" << QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    QTest::newRow("midnight") << "270101"
                              << "0000" << QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    QTest::newRow("leap day") << "280229"
                              << "2359" << QDateTime(QDate(2028, 2, 29), QTime(23, 59));
    QTest::newRow("month 13") << "261317"
                              << "0930" << QDateTime();
    QTest::newRow("day 32") << "261232"
                            << "0930" << QDateTime();
    QTest::newRow("no leap day") << "270229"
                                 << "0930" << QDateTime();
    QTest::newRow("short date") << "2612"
                                << "0930" << QDateTime();
    QTest::newRow("empty date") << ""
                                << "0930" << QDateTime();
    QTest::newRow("letters") << "26ab17"
                             << "0930" << QDateTime();
    QTest::newRow("hour 24") << "261217"
                             << "2400" << QDateTime();
    QTest::newRow("minute 60") << "261217"
                               << "0960" << QDateTime();
    QTest::newRow("three digit time") << "261217"
                                      << "930" << QDateTime();
    QTest::newRow("empty time") << "261217"
                                << "" << QDateTime();
}

void TestAddingItems::meetingDateAndTime()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QDateTime, start);
    QCOMPARE(addMeeting("Meeting", date, time, "30", "15"), answerCard(start.isValid() ? meetingAdded : badDate));
    QCOMPARE(savedCount("Calendar"), start.isValid() ? 1 : 0);
    if (start.isValid())
        QCOMPARE(onlyItem<AppointmentItem>(olFolderCalendar)->Start(), start);
}

void TestAddingItems::minutes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("digits") << "90" << 90;
    QTest::newRow("leading number") << "15min" << 15;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("half to even, down") << "12.5" << 12;
    QTest::newRow("half to even, up") << "13.5" << 14;
    QTest::newRow("fraction") << "7.6" << 8;
    QTest::newRow("leading blank") << " 20" << 20;
    QTest::newRow("four digits of the form") << "9999" << 9999;
}

// The duration and the reminder are read alike; a reminder is always set.
void TestAddingItems::minutes()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    QCOMPARE(addMeeting("Meeting", "261217", "0930", typed, typed), answerCard(meetingAdded));
    const auto meeting = onlyItem<AppointmentItem>(olFolderCalendar);
    QVERIFY(meeting);
    QCOMPARE(meeting->Start().secsTo(meeting->End()), qint64(value) * 60);
    QVERIFY(meeting->ReminderSet());
    QCOMPARE(meeting->ReminderMinutesBeforeStart(), value);
}

// Too large for a 32-bit number: the addition ends with an error for the
// handler; nothing is saved and no card is written.
void TestAddingItems::minutesTooLarge()
{
    QVERIFY_EXCEPTION_THROWN(addMeeting("Meeting", "261217", "0930", "2147483648", "5"), std::exception);
    QVERIFY_EXCEPTION_THROWN(addMeeting("Meeting", "261217", "0930", "5", "99999999999999"), std::exception);
    QCOMPARE(savedCount("Calendar"), 0);
    QCOMPARE(m_store->pageLines(), QStringList());
}

void TestAddingItems::contact()
{
    QCOMPARE(addContact("Anna Smith", "Acme & Co", "anna@example.org", "0301234", "0305678", "0309999"),
             answerCard(contactAdded));
    const auto contact = onlyItem<ContactItem>(olFolderContacts);
    QVERIFY(contact);
    QCOMPARE(contact->FullName(), QStringLiteral("Anna Smith"));
    QCOMPARE(contact->LastNameAndFirstName(), QStringLiteral("Smith, Anna"));
    QCOMPARE(contact->CompanyName(), QStringLiteral("Acme & Co"));
    QCOMPARE(contact->Email1Address(), QStringLiteral("anna@example.org"));
    QCOMPARE(contact->HomeTelephoneNumber(), QStringLiteral("0301234"));
    QCOMPARE(contact->BusinessTelephoneNumber(), QStringLiteral("0305678"));
    QCOMPARE(contact->PagerNumber(), QStringLiteral("0309999"));
    QCOMPARE(contact->MobileTelephoneNumber(), QString());
}

void TestAddingItems::contactNameOnly()
{
    QCOMPARE(addContact("Bob", "", "", "", "", ""), answerCard(contactAdded));
    const auto contact = onlyItem<ContactItem>(olFolderContacts);
    QVERIFY(contact);
    QCOMPARE(contact->FullName(), QStringLiteral("Bob"));
    QCOMPARE(contact->CompanyName() + contact->Email1Address() + contact->HomeTelephoneNumber() +
                 contact->BusinessTelephoneNumber() + contact->PagerNumber(),
             QString());
}

void TestAddingItems::contactWithoutName()
{
    QCOMPARE(addContact("", "Acme", "a@b.c", "1", "2", "3"), answerCard(nameMissing));
    QCOMPARE(savedCount("Contacts"), 0);
}

// What the phone added shows up in its own lists and views.
void TestAddingItems::addedItemsAreListed()
{
    addTask("Call Anna", "");
    addNote("Shopping", "milk");
    addContact("Anna Smith", "", "", "", "", "");
    addMeeting("Review", "261217", "1400", "60", "15");
    QVERIFY(m_store->listLines([&](qint16 n) { m_store->bridge.WriteTaskList(n); })
                .contains("<a href=\"/otsk?caltp=01\">01:</a>Call Anna<br/>"));
    QVERIFY(m_store->listLines([&](qint16 n) { m_store->bridge.WriteNoteList(n); })
                .contains("<a href=\"/onot?caltp=01\">01:</a>Shopping<br/>"));
    QVERIFY(m_store->listLines([&](qint16 n) { m_store->bridge.WriteContactList(n, "smi"); })
                .contains("<a href=\"/ocon?contp=01\">01:</a>Smith, Anna<br/>"));
    m_store->bridge.Get_ocal("D", "12/17/2026", m_store->pagePath());
    QVERIFY(m_store->pageLines().contains(
        "<u>For 12/17/26:</u><br/>14:00 - 15:00<br/>Review<br/>entered via cell phone<br/>"));
}

void TestAddingItems::storeNotAvailable()
{
    WriteSetting("Store", "Tasks", m_store->storePath("gone"));
    QVERIFY_EXCEPTION_THROWN(addTask("Call Anna", ""), std::exception);
    QCOMPARE(m_store->pageLines(), QStringList());
    QVERIFY(!QDir(m_store->storePath("gone")).exists());
}

void TestAddingItems::answerCardsCompile()
{
    for (const QStringList& card :
         {addTask("a & <b>", "c"), addTask("x", "y", "0000"), addNote("n", "t"), addNote("n", "t", "0"),
          addMeeting("m", "261217", "0930", "", ""), addMeeting("m", "261399", "0930", "", ""),
          addMeeting("m", "", "", "", "", ""), addContact("c", "", "", "", "", ""), addContact("", "", "", "", "", ""),
          addContact("c", "", "", "", "", "", "1")}) {
        QVERIFY(!card.isEmpty());
        QVERIFY_DECK_COMPILES(*m_store);
    }
}

// khal finds the meeting at its date and time, with its reminder.
void TestAddingItems::khalListsTheMeeting()
{
    addMeeting("Review Q4", "261217", "0930", "45", "10");
    const QString config = "[calendars]\n[[phone]]\npath = " + m_store->storePath("Calendar") +
                           "\n\n[sqlite]\npath = " + m_store->env.path("home/khal.db") +
                           "\n\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                           "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                           "longdatetimeformat = %Y-%m-%d %H:%M\nunicode_symbols = False\n";
    const QString output = runPeer(
        "khal", {"list", "--day-format", "", "--format", "{start} {end} {title}{alarm-symbol}", "2026-12-17", "2d"},
        "khal/config", config);
    QVERIFY2(output.contains("2026-12-17 09:30 2026-12-17 10:15 Review Q4 (A)"), qPrintable(output));
    const auto meeting = onlyItem<AppointmentItem>(olFolderCalendar);
    QCOMPARE(meeting->ReminderMinutesBeforeStart(), 10);
    QFile saved(QDir(m_store->storePath("Calendar")).entryInfoList(QDir::Files).value(0).filePath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY2(saved.readAll().contains("TRIGGER:-PT10M"), "the reminder is not 10 minutes before the start");
}

// khard shows the contact with its numbers and e-mail address.
void TestAddingItems::khardShowsTheContact()
{
    addContact("Anna Smith", "Acme", "anna@example.org", "0301234", "0305678", "0309999");
    const QString config = "[addressbooks]\n[[phone]]\npath = " + m_store->storePath("Contacts") +
                           "\n\n[general]\ndefault_action = list\neditor = /bin/false\nmerge_editor = /bin/false\n";
    const QString output = runPeer("khard", {"show", "Anna"}, "khard/khard.conf", config);
    for (const char* expected : {"Anna Smith", "Acme", "anna@example.org", "0301234", "0305678", "0309999"})
        QVERIFY2(output.contains(QLatin1String(expected)), qPrintable(output));
}

// The typed name and company as khard and the store read them back from the
// added contact: the company one component, whatever it holds ("ACME; Inc."
// was written so that khard read the two parts "ACME\\" and "Inc."), and
// every word of the name in one of N's parts ("José" of "José O'Brien, Jr."
// was lost).
void TestAddingItems::khardReadsTheNameAndCompany_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("lastName");
    QTest::newRow("a suffix after a comma") << "José O'Brien, Jr."
                                            << "ACME; Inc."
                                            << "O'Brien";
    QTest::newRow("last name first") << "Smith, John"
                                     << "Müller\\Partner; Co; KG"
                                     << "Smith";
    QTest::newRow("title, middle name, family prefix") << "Dr. Anna Maria von Weber"
                                                       << ""
                                                       << "von Weber";
    QTest::newRow("a company longer than a line")
        << "Anna Schmidt"
        << "Großhandelsgesellschaft für Bürobedarf und Schreibwaren; Zweigstelle Köln-Ehrenfeld"
        << "Schmidt";
}

void TestAddingItems::khardReadsTheNameAndCompany()
{
    QFETCH(QString, name);
    QFETCH(QString, company);
    QFETCH(QString, lastName);
    addContact(name, company, "", "", "", "");
    const auto contact = onlyItem<ContactItem>(olFolderContacts);
    QVERIFY(contact);
    QCOMPARE(contact->FullName(), name);
    QCOMPARE(contact->CompanyName(), company);
    QCOMPARE(contact->LastName(), lastName);
    QFile saved(QDir(m_store->storePath("Contacts")).entryInfoList(QDir::Files).value(0).filePath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    for (const QByteArray& line : saved.readAll().split('\n'))
        QVERIFY2(line.size() <= 76, line.constData());

    const QString config = "[addressbooks]\n[[phone]]\npath = " + m_store->storePath("Contacts") +
                           "\n\n[general]\neditor = /bin/false\nmerge_editor = /bin/false\n";
    const QString shown =
        runPeer("khard", {"show", "--format", "yaml", "uid:" + contact->uid()}, "khard/khard.conf", config);
    QStringList parts;
    QString organisation;
    const QStringList lines = shown.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        for (const char* part : {"Prefix:", "First name:", "Additional:", "Last name:", "Suffix:"})
            if (lines[i].startsWith(QLatin1String(part)))
                parts << lines[i].mid(int(qstrlen(part))).trimmed();
        if (lines[i].startsWith("Organisation:") && i + 1 < lines.size() && lines[i + 1].contains("- "))
            organisation = lines[i + 1].section("- ", -1).trimmed();
    }
    QVERIFY2(parts.size() == 5, qPrintable(shown));
    QCOMPARE(organisation, company);
    for (QString word : name.split(' ')) {
        word.remove(',');
        QVERIFY2(parts.join(' ').split(' ').contains(word), qPrintable(word + " is not in N: " + parts.join('|')));
    }
}

// todoman lists the open task.
void TestAddingItems::todomanListsTheTask()
{
    addTask("Call Anna", "about the offer");
    const QString config = "path = \"" + m_store->storePath("Tasks") + "\"\ncache_path = \"" +
                           m_store->env.path("home/todoman.sqlite") +
                           "\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n";
    const QString output = runPeer("todoman", {"--porcelain", "list"}, "todoman/config.py", config);
    QVERIFY2(output.contains("\"summary\": \"Call Anna\""), qPrintable(output));
    QVERIFY2(output.contains("\"description\": \"about the offer\""), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestAddingItems)
#include "test_adding_items.moc"
