#include "demo_store_generator.h"

#include "base/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>

#include <cstdio>

// quillmoor_demo_store DIR --contacts N --events N --recurring N --tasks N --notes N --mails N [--today DATE]
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a personal-information store with demo items."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The store folder (created when missing)."));
    const QStringList kinds{"contacts", "events", "recurring", "tasks", "notes", "mails"};
    const QStringList descriptions{"Contacts to write.",
                                   "Appointments to write (a few of them today).",
                                   "Weekly series among the appointments.",
                                   "Tasks to write.",
                                   "Notes to write.",
                                   "Messages to deliver to the inbox (the last three unread)."};
    for (int i = 0; i < kinds.size(); ++i)
        parser.addOption({kinds[i], descriptions[i], QStringLiteral("N"), "0"});
    parser.addOption({"seed", QStringLiteral("Seed of the random choices."), QStringLiteral("S"), "1"});
    parser.addOption(
        {"today", QStringLiteral("The day the items are laid around (default: today)."), QStringLiteral("yyyy-mm-dd")});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    QMap<QString, int> counts;
    for (const QString& kind : kinds) {
        bool ok = false;
        counts[kind] = parser.value(kind).toInt(&ok);
        if (!ok || counts[kind] < 0) {
            std::fprintf(stderr, "--%s needs a count\n", qPrintable(kind));
            return 1;
        }
    }
    if (counts["recurring"] > counts["events"]) {
        std::fprintf(stderr, "--recurring counts among --events\n");
        return 1;
    }
    const QDate today =
        parser.isSet("today") ? QDate::fromString(parser.value("today"), Qt::ISODate) : appClock().now().date();
    if (!today.isValid()) {
        std::fprintf(stderr, "--today needs a date as yyyy-mm-dd\n");
        return 1;
    }
    const QString root = QDir(parser.positionalArguments().first()).absolutePath();
    DemoStoreGenerator generator(root, today, parser.value("seed").toUInt());
    try {
        generator.writeContacts(counts["contacts"]);
        generator.writeEvents(counts["events"], counts["recurring"]);
        generator.writeTasks(counts["tasks"]);
        generator.writeNotes(counts["notes"]);
        generator.writeMails(counts["mails"]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%s: %d contacts, %d events (%d recurring), %d tasks, %d notes, %d mails\n", qPrintable(root),
                counts["contacts"], counts["events"], counts["recurring"], counts["tasks"], counts["notes"],
                counts["mails"]);
    return 0;
}
