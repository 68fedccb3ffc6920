// The personal-information store against khal and khard on the same folders:
// 10,000 contacts and 5,000 events (500 of them weekly series) written by
// quillmoor_demo_store, then the walks and restrictions that the contacts
// list and the calendar views make, timed beside `khard list LETTERS` and
// `khal list DATE 32d`. Prints a table of times and ratios.
//
//     store_benchmark [--store DIR] [--contacts N] [--events N] [--recurring N] [--letters TEXT]
//
// A given store folder is filled once and reused by later runs.

#include "platform/outlook_application.h"
#include "server/settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

struct Measure
{
    double milliseconds;
    int answers;
};

Measure timed(const std::function<int()>& work)
{
    QElapsedTimer timer;
    timer.start();
    const int answers = work();
    return {timer.nsecsElapsed() / 1e6, answers};
}

qint64 residentKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// A folder's items as every bridge routine takes them: a fresh access, sorted.
Items sortedItems(int folder)
{
    OutlookApplication app;
    Items items = app.GetNamespace("MAPI").GetDefaultFolder(folder).Items();
    items.Sort("[Start]");
    items.IncludeRecurrences = true;
    return items;
}

// The contacts list: every contact's name, those matching the letters counted.
int contactsWalk(const QString& letters)
{
    Items items = sortedItems(olFolderContacts);
    int matching = 0;
    const QString filter = letters.toUpper();
    for (ItemRef item = items.GetFirst(); item; item = items.GetNext())
        if (item->as<ContactItem>()->LastNameAndFirstName().toUpper().contains(filter))
            ++matching;
    return matching;
}

QString quoted(const QDate& day, const char* format)
{
    return QLatin1Char('"') + day.toString(QLatin1String(format)) + QStringLiteral(" 12:00 AM\"");
}

// One day of the calendar views: a fresh access and the two restrictions.
int daySchedule(const QDate& day)
{
    Items items = sortedItems(olFolderCalendar);
    int entries = 0;
    for (const QString& text :
         {"[Start] < " + quoted(day, "yyyy/MM/dd") + " AND [End] > " + quoted(day, "yyyy/MM/dd"),
          "[Start] >= " + quoted(day, "yyyy/MM/dd") + " AND [Start] < " + quoted(day.addDays(1), " yyyy/MM/dd")}) {
        Items found = items.Restrict(text);
        for (ItemRef item = found.GetFirst(); item; item = found.GetNext())
            entries += item->as<AppointmentItem>()->Start().isValid() ? 1 : 0;
    }
    return entries;
}

int monthSchedule(const QDate& first)
{
    int entries = 0;
    for (int i = 0; i < 32; ++i)
        entries += daySchedule(first.addDays(i));
    return entries;
}

// Runs a peer with its own home; the number of non-empty lines it printed.
Measure peer(const QString& home, const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(variable, home);
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    int lines = 0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return {elapsed, lines};
}

void writeText(const QString& path, const QString& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

void row(const char* what, const Measure& ours, const Measure& theirs, const char* peerName, double target)
{
    const double ratio = theirs.milliseconds / ours.milliseconds;
    std::printf("%-44s %10.1f ms %6d | %-18s %10.1f ms %6d | %8.0fx", what, ours.milliseconds, ours.answers, peerName,
                theirs.milliseconds, theirs.answers, ratio);
    if (target > 0)
        std::printf("  (target %.0fx: %s)", target, ratio >= target ? "met" : "NOT MET");
    std::printf("\n");
}

void single(const char* what, const Measure& ours)
{
    std::printf("%-44s %10.1f ms %6d |\n", what, ours.milliseconds, ours.answers);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"store", "Store folder to fill once and reuse.", "DIR"});
    parser.addOption({"contacts", "Contacts to generate.", "N", "10000"});
    parser.addOption({"events", "Events to generate.", "N", "5000"});
    parser.addOption({"recurring", "Weekly series among the events.", "N", "500"});
    parser.addOption({"letters", "Letters of the contacts filter.", "TEXT", "schm"});
    parser.process(app);

    QTemporaryDir scratch;
    const QString store = parser.isSet("store") ? QDir(parser.value("store")).absolutePath() : scratch.filePath("pim");
    if (!QFileInfo::exists(store + "/contacts")) {
        const QString generator = QCoreApplication::applicationDirPath() + "/quillmoor_demo_store";
        std::printf("Generating the store in %s ...\n", qPrintable(store));
        if (QProcess::execute(generator, {store, "--contacts", parser.value("contacts"), "--events",
                                          parser.value("events"), "--recurring", parser.value("recurring")}) != 0)
            return 1;
    }
    const QString home = scratch.filePath("home");
    QDir().mkpath(home);
    const QString settings = scratch.filePath("quillmoor_wap.ini");
    writeText(settings, "[Store]\r\nContacts=" + store + "/contacts\r\nCalendar=" + store + "/calendar\r\n");
    setSettingsFilePath(settings);
    const QString khalConfig = scratch.filePath("khal.conf");
    writeText(khalConfig, "[calendars]\n[[store]]\npath = " + store +
                              "/calendar\ntype = calendar\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                              "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                              "longdatetimeformat = %Y-%m-%d %H:%M\n[sqlite]\npath = " +
                              scratch.filePath("khal.db") + "\n");
    const QString khardConfig = scratch.filePath("khard.conf");
    writeText(khardConfig, "[addressbooks]\n[[store]]\npath = " + store +
                               "/contacts\n[general]\neditor = /bin/false\n"
                               "merge_editor = /bin/false\n");

    const QString letters = parser.value("letters");
    const QDate today = QDate::currentDate();
    const qint64 baseline = residentKilobytes("VmRSS:");

    const Measure coldContacts = timed([&] { return contactsWalk(QString()); });
    const Measure warmContacts = timed([&] { return contactsWalk(QString()); });
    const Measure filtered = timed([&] { return contactsWalk(letters); });
    const Measure coldDay = timed([&] { return daySchedule(today); });
    const Measure warmDay = timed([&] { return daySchedule(today); });
    const Measure firstMonth = timed([&] { return monthSchedule(today); });
    const Measure warmMonth = timed([&] { return monthSchedule(today); });
    const qint64 resident = residentKilobytes("VmRSS:");
    const qint64 peak = residentKilobytes("VmHWM:");

    const QStringList khalList{
        "-c", khalConfig, "list", "--day-format", "", "--format", "{title}", today.toString(Qt::ISODate), "32d"};
    const Measure khalCold = peer(home, "khal", khalList);
    const Measure khalWarm = peer(home, "khal", khalList);
    const Measure khardList = peer(home, "khard", {"-c", khardConfig, "list", "--parsable", letters});

    std::printf("\n%-44s %13s %6s | %-18s %13s %6s | %9s\n", "store", "time", "found", "peer", "time", "found",
                "ratio");
    single("contacts walk, cold (parses every vCard)", coldContacts);
    single("contacts walk, warm", warmContacts);
    row("contacts walk, warm, name filter", filtered, khardList, "khard list", 50);
    single("one day's two restrictions, cold", coldDay);
    single("one day's two restrictions, warm", warmDay);
    single("32 days of restrictions, first time", firstMonth);
    row("32 days of restrictions, warm", warmMonth, khalCold, "khal list, cold", 0);
    row("32 days of restrictions, warm", warmMonth, khalWarm, "khal list, warm", 20);
    std::printf("\nmemory: %lld MB resident for the loaded store (%lld MB peak of the process; target under 100 MB: "
                "%s)\n",
                (resident - baseline) / 1024, peak / 1024, peak < 100 * 1024 ? "met" : "NOT MET");
    std::printf("khal counts each event on every day it touches, as the two restrictions of a day do; khard matches "
                "the letters in more fields than the name.\n");
    return 0;
}
