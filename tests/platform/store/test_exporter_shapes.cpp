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

// Each fixture of a kind that has its card file, with that file.
QList<std::pair<QString, QString>> shapeFixtures(const QString& kind)
{
    QList<std::pair<QString, QString>> found;
    const QDir folder(shapesFolder(kind));
    for (const QFileInfo& card : folder.entryInfoList({QStringLiteral("*.card")}, QDir::Files, QDir::Name)) {
        const QStringList fixtures = folder.entryList({card.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
        for (const QString& fixture : fixtures)
            if (!fixture.endsWith(QLatin1String(".card")))
                found.append({fixture, card.filePath()});
    }
    return found;
}

// The fixture of the current row in a store of its own, read in the zone its
// card file names, and what that card file expects.
struct ShapeCase
{
    static QString rowFixture()
    {
        QFETCH(QString, fixture);
        return fixture;
    }
    static QString rowCardFile()
    {
        QFETCH(QString, cardFile);
        return cardFile;
    }

    explicit ShapeCase(const QString& kind)
        : expected(readExpected(rowCardFile())), zone(expected.zone.toUtf8()), store(kind, rowFixture())
    {
    }

    const Expected expected;
    ZoneScope zone;
    ShapeStore store;
};

// One row for each fixture of a kind that has its card file.
void addShapeRows(const QString& kind)
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("cardFile");
    for (const auto& [fixture, cardFile] : shapeFixtures(kind))
        QTest::newRow(qPrintable(fixture)) << fixture << cardFile;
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

using ItemText = std::function<std::optional<QString>(const OutlookItem&)>;

// A text of an item of one class, or nothing for an item of another.
template <class Item> ItemText textOf(QString (*text)(const Item&))
{
    return [text](const OutlookItem& item) -> std::optional<QString> {
        const Item* typed = item.as<Item>();
        return typed ? std::optional<QString>(text(*typed)) : std::nullopt;
    };
}

QString noteSubject(const NoteItem& note)
{
    return note.Subject();
}

QString mailSubject(const OutlookItem& mail)
{
    return mail.GetProperty(QStringLiteral("Subject")).toString();
}

// A kind whose fixture is one item with a card of its own: the store folder,
// how the item is read, its card, the subject its card file names (none for
// tasks) and its route.
struct SingleItemKind
{
    QString folder;
    int outlookFolder;
    QString sortKey;
    ItemText card;
    ItemText subject;
    void (OutlookBridge::*route)(const QString&, const QString&, const QString&);
};

const QMap<QString, SingleItemKind>& singleItemKinds()
{
    static const QMap<QString, SingleItemKind> kinds = {
        {QStringLiteral("tasks"),
         {QStringLiteral("tasks"), olFolderTasks, QStringLiteral("[Start]"), textOf(&FormatTaskCard), nullptr,
          &OutlookBridge::Get_otsk}},
        {QStringLiteral("notes"),
         {QStringLiteral("notes"), olFolderNotes, QStringLiteral("[Start]"), textOf(&FormatNoteCard),
          textOf(&noteSubject), &OutlookBridge::Get_onot}},
        {QStringLiteral("mails"),
         {QStringLiteral("inbox"), olFolderInbox, QStringLiteral("[ReceivedTime]"), textOf(&FormatMailCard),
          textOf(&mailSubject), &OutlookBridge::Get_oeml}},
    };
    return kinds;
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
    // Tasks, notes and mails: one item, its card and its route.
    void singleItems_data();
    void singleItems();
};

void TestExporterShapes::contacts()
{
    ShapeCase shape(QStringLiteral("contacts"));
    const Expected& expected = shape.expected;
    ShapeStore& store = shape.store;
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
    ShapeCase shape(QStringLiteral("calendar"));
    const Expected& expected = shape.expected;
    ShapeStore& store = shape.store;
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

void TestExporterShapes::singleItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("cardFile");
    for (auto kind = singleItemKinds().begin(); kind != singleItemKinds().end(); ++kind) {
        for (const auto& [fixture, cardFile] : shapeFixtures(kind->folder))
            QTest::newRow(qPrintable(kind.key() + '/' + fixture)) << kind.key() << fixture << cardFile;
    }
}

void TestExporterShapes::singleItems()
{
    QFETCH(QString, kind);
    const SingleItemKind& shape = singleItemKinds()[kind];
    ShapeCase fixture(shape.folder);
    const Expected& expected = fixture.expected;
    ShapeStore& store = fixture.store;
    std::vector<ItemRef> items;
    const auto* item = onlyItem<OutlookItem>(shape.outlookFolder, shape.sortKey, items);
    QVERIFY(item);
    const std::optional<QString> card = shape.card(*item);
    QVERIFY(card);
    if (shape.subject)
        QCOMPARE(shape.subject(*item).value_or(QString()), expected.name);
    QCOMPARE(cardLines(*card), expected.lines);
    (store.bridge.*shape.route)(QStringLiteral("01"), QString(), store.pagePath());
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
