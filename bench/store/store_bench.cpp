// Times the store on a generated store: the contacts walks (cold, warm, with a
// name filter), a day's two restrictions and a 32-day month of them, and asks
// khal and khard the same questions on the same folders in the same run. Then
// the first answers after a start, each start a process of its own: the first
// month view and the first contact search without the warm-up, and after it
// (StoreWarmup reading the folders in slices), with the time the warm-up took,
// its longest slice and the memory of each process.
//
// quillmoor_store_bench --settings FILE --khal-config FILE --khard-config FILE
//                       --date YYYY-MM-DD --letters XY [--rounds N]
// (--phase first-cold|first-warmed runs one start and prints its figures.)

#include "base/settings.h"
#include "outlook/calendar_restrictions.h"
#include "outlook/outlook_access.h"
#include "platform/store/pim_store.h"
#include "platform/store/store_warmup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Timing
{
    double milliseconds = 0; // the median of the rounds
    int answer = 0;          // items (or lines) in the answer
};

// Runs the measured step `rounds` times and keeps the median.
Timing timed(int rounds, const std::function<int()>& step)
{
    std::vector<double> times;
    Timing timing;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        timing.answer = step();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    timing.milliseconds = times[times.size() / 2];
    return timing;
}

// The non-empty lines a peer prints.
int peerLines(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        std::exit(1);
    }
    int lines = 0;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    return lines;
}

int contactsWalk(const std::function<bool(const ContactItem&)>& wanted)
{
    Items items = OpenOutlookItems(olFolderContacts, OutlookAccess::startKey);
    int count = 0;
    for (ItemRef item = items.GetFirst(); item; item = items.GetNext())
        if (const auto* contact = item->as<ContactItem>(); contact && wanted(*contact))
            ++count;
    return count;
}

// The day's entries as the day view asks for them: those running at its first
// moment, then those starting on it.
int dayRestrictions(const QDate& day)
{
    Items items = OpenOutlookItems(olFolderCalendar, OutlookAccess::startKey);
    int count = 0;
    for (const QString& filter : {SpanningRestriction(day), StartingRestriction(day)}) {
        Items restricted = items.Restrict(filter);
        for (ItemRef item = restricted.GetFirst(); item; item = restricted.GetNext())
            if (const auto* appointment = item->as<AppointmentItem>(); appointment && !appointment->Subject().isNull())
                ++count;
    }
    return count;
}

int monthRestrictions(const QDate& first)
{
    int count = 0;
    for (int i = 0; i < 32; ++i)
        count += dayRestrictions(first.addDays(i));
    return count;
}

QByteArray statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed();
    return {};
}

// The longest time the event loop was held from one pass to the next while
// it ran: how long an answer would have waited for a slice.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            longest = std::max(longest, double(m_since.nsecsElapsed()) / 1e6);
            m_since.restart();
        });
        m_since.start();
        m_timer.start();
    }
    double longest = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_since;
};

// One start: the first month view and the first search, without or after the
// warm-up; prints "warm-up-ms longest-slice-ms month-ms search-ms memory-kB".
int firstAnswers(bool warmed, const QDate& date, const std::function<bool(const ContactItem&)>& named)
{
    double warmup = 0;
    double longest = 0;
    if (warmed) {
        StoreWarmup store;
        QEventLoop loop;
        QObject::connect(&store, &StoreWarmup::finished, &loop, &QEventLoop::quit);
        LoopGaps gaps;
        QElapsedTimer clock;
        clock.start();
        store.start();
        loop.exec();
        warmup = double(clock.nsecsElapsed()) / 1e6;
        longest = gaps.longest;
    }
    const Timing month = timed(1, [&] { return monthRestrictions(date); });
    const Timing search = timed(1, [&] { return contactsWalk(named); });
    std::printf("%.1f %.1f %.3f %.3f %d %d %s\n", warmup, longest, month.milliseconds, search.milliseconds,
                month.answer, search.answer, statusValue("VmHWM:").split(' ').value(0).constData());
    return 0;
}

// The figures of one start in a process of its own.
QList<QByteArray> startFigures(const QString& phase)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QCoreApplication::arguments().mid(1) + QStringList{"--phase", phase});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s start failed\n", qPrintable(phase));
        std::exit(1);
    }
    return child.readAllStandardOutput().trimmed().split(' ');
}

void printRow(const char* what, const Timing& ours, const char* peer = nullptr, const Timing* theirs = nullptr)
{
    std::printf("%-38s %12.3f %8d", what, ours.milliseconds, ours.answer);
    if (peer && theirs)
        std::printf("   %-26s %10.1f %8d %9.1f", peer, theirs->milliseconds, theirs->answer,
                    theirs->milliseconds / std::max(ours.milliseconds, 1e-6));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // As the program does at start: local-time conversions then skip looking the zone file up again.
    setenv("TZ", ":/etc/localtime", 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    for (const char* option : {"settings", "khal-config", "khard-config", "date", "letters", "rounds", "phase"})
        parser.addOption({QString::fromLatin1(option), QString::fromLatin1(option), QStringLiteral("VALUE")});
    parser.process(app);
    const QDate date = QDate::fromString(parser.value("date"), Qt::ISODate);
    const QString letters = parser.value("letters");
    const int rounds = std::max(parser.value("rounds").toInt(), 1);
    if (!date.isValid() || letters.isEmpty() || parser.value("settings").isEmpty()) {
        std::fprintf(stderr, "usage: see the top of store_bench.cpp\n");
        return 1;
    }
    setSettingsFilePath(parser.value("settings"));
    const QString khal = parser.value("khal-config");
    const QString khard = parser.value("khard-config");
    const QString isoDate = date.toString(Qt::ISODate);
    const QString upperLetters = letters.toUpper();
    const auto anyContact = [](const ContactItem&) { return true; };
    const auto named = [&](const ContactItem& contact) {
        return contact.LastNameAndFirstName().toUpper().contains(upperLetters);
    };

    if (parser.isSet("phase"))
        return firstAnswers(parser.value("phase") == QLatin1String("first-warmed"), date, named);
    const QList<QByteArray> cold = startFigures("first-cold");
    const QList<QByteArray> warmed = startFigures("first-warmed");

    // Cold: the first walk meets the folder and parses every file.
    const Timing coldContacts = timed(1, [&] { return contactsWalk(anyContact); });
    const Timing warmContacts = timed(rounds, [&] { return contactsWalk(anyContact); });
    const Timing filteredContacts = timed(rounds, [&] { return contactsWalk(named); });
    const Timing coldDay = timed(1, [&] { return dayRestrictions(date); });
    const Timing warmDay = timed(rounds * 10, [&] { return dayRestrictions(date); });
    const Timing warmMonth = timed(rounds, [&] { return monthRestrictions(date); });
    const QByteArray peakMemory = statusValue("VmHWM:");

    const QStringList khalList{"-c", khal, "list", "--day-format", "", "--format", "{title}", isoDate, "32d"};
    const Timing khalCold = timed(1, [&] { return peerLines("khal", khalList); });
    const Timing khalWarm = timed(3, [&] { return peerLines("khal", khalList); });
    const Timing khardList = timed(3, [&] {
        return peerLines("khard", {"-c", khard, "--skip-unparsable", "list", "--parsable", "name:" + letters});
    });

    std::printf("%-38s %12s %8s   %-26s %10s %8s %9s\n", "measurement", "quillmoor ms", "answer", "peer", "peer ms",
                "answer", "ratio");
    printRow("contacts walk, cold", coldContacts);
    printRow("contacts walk, warm", warmContacts);
    const QByteArray khardName = "khard list name:" + letters.toUtf8();
    printRow(qPrintable("contacts walk \"" + letters + "\", warm"), filteredContacts, khardName.constData(),
             &khardList);
    printRow("day, 2 restrictions, cold", coldDay);
    printRow("day, 2 restrictions, warm", warmDay);
    printRow("month, 64 restrictions, warm", warmMonth, "khal list 32d, warm", &khalWarm);
    printRow("month, 64 restrictions, warm", warmMonth, "khal list 32d, cold", &khalCold);
    std::printf("\npeak memory (VmHWM) of the store: %s\n", peakMemory.constData());

    const auto figure = [](const QList<QByteArray>& figures, int index) {
        return Timing{figures.value(index).toDouble(), figures.value(index + 2).toInt()};
    };
    const Timing warmup{warmed.value(0).toDouble(), 0};
    std::printf("\nthe first answers after a start, each start a process of its own\n");
    std::printf("%-38s %12s %8s   %-26s %10s %8s %9s\n", "measurement", "quillmoor ms", "answer", "peer", "peer ms",
                "answer", "ratio");
    printRow("month, first, without warm-up", figure(cold, 2), "khal list 32d, cold", &khalCold);
    printRow(qPrintable("contacts walk \"" + letters + "\", first, no warm-up"), figure(cold, 3), khardName.constData(),
             &khardList);
    printRow("warm-up: the store read in slices", warmup);
    printRow("month, first, after the warm-up", figure(warmed, 2), "khal list 32d, warm", &khalWarm);
    printRow(qPrintable("contacts walk \"" + letters + "\", first, warmed"), figure(warmed, 3), khardName.constData(),
             &khardList);
    printRow("month, warm (the same process)", warmMonth, "khal list 32d, cold", &khalCold);
    std::printf("\nlongest slice of the warm-up (the longest an answer waits for it): %s ms\n",
                warmed.value(1).constData());
    std::printf("peak memory (VmHWM): %s kB without the warm-up, %s kB after it\n", cold.value(6).constData(),
                warmed.value(6).constData());
    return 0;
}
