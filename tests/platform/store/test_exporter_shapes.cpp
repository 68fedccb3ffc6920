// Files shaped as real exporters write them (tests/platform/store/fixtures/exporters):
// each fixture file lies beside NAME.card, the card it must give. A card
// file's lines are the card's text cut after each "<br/>" and at each line
// break; "zone:" names the time zone the fixture is read in (Europe/Berlin
// when it names none), "list:" the contacts list's name, "subject:" the
// subject a list shows, "day:" starts the entries of one calendar day and
// "week:" those of the seven days from it. "peer: khal" or "peer: khard" has
// the tool read the same file: khal must list the same entries on each day,
// khard the same name and company.
#include "base/pin_guard.h"
#include "deck_check.h"
#include "outlook/calendar_restrictions.h"
#include "outlook/day_schedule.h"
#include "outlook/item_formatters.h"
#include "outlook/outlook_access.h"
#include "outlook/outlook_bridge.h"
#include "pim_peers.h"
#include "platform/system/file_table.h"
#include "server/server_setup.h"
#include "store_test_support.h"
#include "zone_scope.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace {

QString shapesFolder(const QString& kind)
{
    return fixturesFolder() + QStringLiteral("/exporters/") + kind;
}

// A card's text as the card files hold it.
QStringList cardLines(const QString& card)
{
    QString text = card;
    text.replace(QStringLiteral("<br/>"), QStringLiteral("<br/>\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// What a card file expects: its "name: value" settings and the card's lines.
struct Expected
{
    QString zone = QStringLiteral("Europe/Berlin");
    QString name;
    QString peer;
    QStringList lines;
};

Expected readExpected(const QString& cardFile)
{
    QFile file(cardFile);
    file.open(QIODevice::ReadOnly);
    Expected expected;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("zone: ")))
            expected.zone = line.mid(6);
        else if (line.startsWith(QLatin1String("list: ")) || line.startsWith(QLatin1String("subject: ")))
            expected.name = line.section(QStringLiteral(": "), 1);
        else if (line.startsWith(QLatin1String("peer: ")))
            expected.peer = line.mid(6);
        else
            expected.lines << line;
    }
    if (!expected.lines.isEmpty() && expected.lines.last().isEmpty())
        expected.lines.removeLast();
    return expected;
}

// A store with one fixture file in the folder of its kind.
class ShapeStore
{
public:
    ShapeStore(const QString& kind, const QString& fixture)
    {
        QByteArray settings = "[Store]\r\n";
        for (const char* folder : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"}) {
            const QString path = m_environment.path(QStringLiteral("store/") + QString::fromLatin1(folder).toLower());
            QDir().mkpath(path);
            settings += QByteArray(folder) + '=' + path.toUtf8() + "\r\n";
        }
        for (const char* part : {"new", "cur", "tmp"})
            QDir().mkpath(m_environment.path(QStringLiteral("store/inbox/") + QLatin1String(part)));
        m_environment.writeSettings(settings);
        const QString target = kind == QLatin1String("inbox") ? QStringLiteral("store/inbox/new/") + fixture
                                                              : QStringLiteral("store/") + kind + '/' + fixture;
        QFile::copy(shapesFolder(kind) + QLatin1Char('/') + fixture, m_environment.path(target));
        setEventLog(&log);
    }
    ~ShapeStore() { setEventLog(nullptr); }

    QString pagePath() const { return m_environment.path(QStringLiteral("page.tmp")); }
    QByteArray page() const
    {
        QFile file(pagePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lines that a writer appends to a page file of its own.
    QStringList writtenLines(const std::function<void(qint16)>& write) const
    {
        const qint16 number = FileTable::open(pagePath(), FileTable::Mode::WriteNew);
        write(number);
        FileTable::close(number);
        QStringList lines = QString::fromUtf8(page()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    // khal and khard on this store's folders.
    PimPeers peers(const QString& zone) const
    {
        return PimPeers(m_environment.path(QStringLiteral("peers")),
                        m_environment.path(QStringLiteral("store/calendar")),
                        m_environment.path(QStringLiteral("store/contacts")),
                        m_environment.path(QStringLiteral("store/tasks")), zone);
    }

    EventLog log;
    ServerSetup setup;
    PinGuard pins;
    OutlookBridge bridge{setup, pins};

private:
    TestEnvironment m_environment;
};

// One row for each fixture of a kind that has its card file.
void addShapeRows(const QString& kind)
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("cardFile");
    const QDir folder(shapesFolder(kind));
    for (const QFileInfo& card : folder.entryInfoList({QStringLiteral("*.card")}, QDir::Files, QDir::Name)) {
        const QStringList fixtures = folder.entryList({card.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
        for (const QString& fixture : fixtures)
            if (!fixture.endsWith(QLatin1String(".card")))
                QTest::newRow(qPrintable(fixture)) << fixture << card.filePath();
    }
}

// The days a card file asks about: each "day:" and the seven of each "week:".
QList<QDate> askedDays(const Expected& expected)
{
    QList<QDate> days;
    for (const QString& line : expected.lines) {
        const bool week = line.startsWith(QLatin1String("week: "));
        if (!week && !line.startsWith(QLatin1String("day: ")))
            continue;
        const QDate first = QDate::fromString(line.section(QStringLiteral(": "), 1), Qt::ISODate);
        for (int i = 0; i < (week ? 7 : 1); ++i)
            days << first.addDays(i);
    }
    return days;
}

// A day's entries as khal lists them with "{start-time}-{end-time} {title}".
QStringList storeDay(const QDate& day)
{
    QStringList entries;
    for (const QString& restriction : {SpanningRestriction(day), StartingRestriction(day)}) {
        Items items = OpenOutlookItems(olFolderCalendar, OutlookAccess::startKey).Restrict(restriction);
        for (ItemRef item = items.GetFirst(); item; item = items.GetNext()) {
            const auto* appointment = item->as<AppointmentItem>();
            const QString times = appointment->AllDayEvent()
                                      ? QStringLiteral("-")
                                      : appointment->Start().toString(QStringLiteral("HH:mm")) + '-' +
                                            appointment->End().toString(QStringLiteral("HH:mm"));
            entries << times + ' ' + appointment->Subject();
        }
    }
    entries.sort();
    return entries;
}

// What khal lists on each of the days, from one run over all of them.
QMap<QDate, QStringList> khalDays(const PimPeers& peers, const QList<QDate>& days)
{
    const QDate first = *std::min_element(days.begin(), days.end());
    const QDate last = *std::max_element(days.begin(), days.end());
    const QString listed = peers.khal({"list", "--day-format", "{date}", "--format", "{start-time}-{end-time} {title}",
                                       first.toString(Qt::ISODate), QString::number(first.daysTo(last) + 1) + "d"});
    QMap<QDate, QStringList> found;
    QDate day;
    for (const QString& line : listed.split('\n', Qt::SkipEmptyParts)) {
        const QDate heading = QDate::fromString(line, Qt::ISODate);
        if (heading.isValid())
            day = heading;
        else
            found[day] << line;
    }
    for (QStringList& entries : found)
        entries.sort();
    return found;
}

bool peerInstalled(const QString& peer)
{
    return !QStandardPaths::findExecutable(peer).isEmpty();
}

template <class Item> const Item* onlyItem(int folder, const QString& key, std::vector<ItemRef>& keep)
{
    keep = walkFolder(folder, key);
    return keep.size() == 1 ? keep.front()->as<Item>() : nullptr;
}

} // namespace

class TestExporterShapes : public QObject
{
    Q_OBJECT

private slots:
    void contacts_data() { addShapeRows(QStringLiteral("contacts")); }
    void contacts();
    void calendar_data() { addShapeRows(QStringLiteral("calendar")); }
    void calendar();
    void tasks_data() { addShapeRows(QStringLiteral("tasks")); }
    void tasks();
    void notes_data() { addShapeRows(QStringLiteral("notes")); }
    void notes();
    void mails_data() { addShapeRows(QStringLiteral("inbox")); }
    void mails();
};

void TestExporterShapes::contacts()
{
    QFETCH(QString, fixture);
    QFETCH(QString, cardFile);
    const Expected expected = readExpected(cardFile);
    ZoneScope zone(expected.zone.toUtf8());
    ShapeStore store(QStringLiteral("contacts"), fixture);
    std::vector<ItemRef> items;
    const auto* contact = onlyItem<ContactItem>(olFolderContacts, QStringLiteral("[Start]"), items);
    QVERIFY(contact);
    QCOMPARE(contact->LastNameAndFirstName(), expected.name);
    QCOMPARE(cardLines(FormatContactCard(*contact)), expected.lines);
    const QStringList found = store.writtenLines([&](qint16 n) { store.bridge.WriteContactList(n, expected.name); });
    QVERIFY2(found.value(1).contains(QStringLiteral("contp=01")), qPrintable(found.join('\n')));
    store.bridge.Get_ocon(QStringLiteral("01"), QString(), store.pagePath());
    QVERIFY_WELL_FORMED_DECK(store.page());
    QVERIFY2(!store.log.text().contains(QStringLiteral("unreadable")), qPrintable(store.log.text()));
    if (expected.peer != QLatin1String("khard") || !peerInstalled(expected.peer))
        return;
    const PimPeers peers = store.peers(expected.zone);
    const QStringList listed = peers.khard({"list", "--parsable"}).trimmed().split('\t');
    QCOMPARE(listed.value(1), contact->FullName());
    if (!contact->CompanyName().isEmpty())
        QVERIFY(peers.khard({"show", listed.value(0)}).contains("Organisation: " + contact->CompanyName()));
}

void TestExporterShapes::calendar()
{
    QFETCH(QString, fixture);
    QFETCH(QString, cardFile);
    const Expected expected = readExpected(cardFile);
    ZoneScope zone(expected.zone.toUtf8());
    ShapeStore store(QStringLiteral("calendar"), fixture);
    QStringList shown;
    for (const QString& line : expected.lines) {
        const bool week = line.startsWith(QLatin1String("week: "));
        if (!week && !line.startsWith(QLatin1String("day: ")))
            continue;
        const QDate day = QDate::fromString(line.section(QStringLiteral(": "), 1), Qt::ISODate);
        shown << line;
        for (int i = 0; i < (week ? 7 : 1); ++i)
            shown << store.writtenLines([&](qint16 n) { WriteDaySchedule(day.addDays(i), n); });
        store.bridge.Get_ocal(week ? QStringLiteral("W") : QStringLiteral("D"),
                              day.toString(QStringLiteral("MM/dd/yyyy")), store.pagePath());
        QVERIFY_WELL_FORMED_DECK(store.page());
    }
    QCOMPARE(shown, expected.lines);
    QVERIFY2(!store.log.text().contains(QStringLiteral("unreadable")), qPrintable(store.log.text()));
    if (expected.peer != QLatin1String("khal") || !peerInstalled(expected.peer))
        return;
    const QList<QDate> days = askedDays(expected);
    const QMap<QDate, QStringList> khal = khalDays(store.peers(expected.zone), days);
    for (const QDate& day : days)
        QCOMPARE(storeDay(day), khal.value(day));
}

void TestExporterShapes::tasks()
{
    QFETCH(QString, fixture);
    QFETCH(QString, cardFile);
    const Expected expected = readExpected(cardFile);
    ZoneScope zone(expected.zone.toUtf8());
    ShapeStore store(QStringLiteral("tasks"), fixture);
    std::vector<ItemRef> items;
    const auto* task = onlyItem<TaskItem>(olFolderTasks, QStringLiteral("[Start]"), items);
    QVERIFY(task);
    QCOMPARE(cardLines(FormatTaskCard(*task)), expected.lines);
    store.bridge.Get_otsk(QStringLiteral("01"), QString(), store.pagePath());
    QVERIFY_WELL_FORMED_DECK(store.page());
}

void TestExporterShapes::notes()
{
    QFETCH(QString, fixture);
    QFETCH(QString, cardFile);
    const Expected expected = readExpected(cardFile);
    ZoneScope zone(expected.zone.toUtf8());
    ShapeStore store(QStringLiteral("notes"), fixture);
    std::vector<ItemRef> items;
    const auto* note = onlyItem<NoteItem>(olFolderNotes, QStringLiteral("[Start]"), items);
    QVERIFY(note);
    QCOMPARE(note->Subject(), expected.name);
    QCOMPARE(cardLines(FormatNoteCard(*note)), expected.lines);
    store.bridge.Get_onot(QStringLiteral("01"), QString(), store.pagePath());
    QVERIFY_WELL_FORMED_DECK(store.page());
}

void TestExporterShapes::mails()
{
    QFETCH(QString, fixture);
    QFETCH(QString, cardFile);
    const Expected expected = readExpected(cardFile);
    ZoneScope zone(expected.zone.toUtf8());
    ShapeStore store(QStringLiteral("inbox"), fixture);
    std::vector<ItemRef> items;
    const auto* mail = onlyItem<OutlookItem>(olFolderInbox, QStringLiteral("[ReceivedTime]"), items);
    QVERIFY(mail);
    QCOMPARE(mail->GetProperty(QStringLiteral("Subject")).toString(), expected.name);
    QCOMPARE(cardLines(FormatMailCard(*mail)), expected.lines);
    store.bridge.Get_oeml(QStringLiteral("01"), QString(), store.pagePath());
    QVERIFY_WELL_FORMED_DECK(store.page());
}

int main(int argc, char** argv)
{
    qputenv("TZ", "Europe/Berlin");
    qputenv("LC_ALL", "C.UTF-8");
    tzset();
    QCoreApplication app(argc, argv);
    TestExporterShapes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_exporter_shapes.moc"
