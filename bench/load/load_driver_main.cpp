// quillmoor_load_driver --port P --total N --concurrency C [--timeout S] [--status-only] PATH...
// Learns the answer of each path from a single phone, then sends N requests,
// the paths in turn, C at a time, one per connection, and prints one line:
// "served failed garbled unfinished milliseconds requests/s", then any problems.
#include "load_driver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("Paths to request, in turn."));
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port of 127.0.0.1."), QStringLiteral("P")});
    parser.addOption({QStringLiteral("total"), QStringLiteral("Requests to send."), QStringLiteral("N"), "1000"});
    parser.addOption({QStringLiteral("concurrency"), QStringLiteral("Phones at a time."), QStringLiteral("C"), "50"});
    parser.addOption(
        {QStringLiteral("timeout"), QStringLiteral("Seconds for the whole run."), QStringLiteral("S"), "600"});
    parser.addOption(
        {QStringLiteral("status-only"), QStringLiteral("Compare only the status lines (answers carry a date).")});
    parser.process(app);
    QList<QByteArray> paths;
    for (const QString& path : parser.positionalArguments())
        paths << path.toUtf8();
    const int port = parser.value(QStringLiteral("port")).toInt();
    if (paths.isEmpty() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: quillmoor_load_driver --port P --total N --concurrency C PATH...\n");
        return 2;
    }
    LoadDriver driver(quint16(port), paths);
    driver.compareStatusOnly(parser.isSet(QStringLiteral("status-only")));
    if (!driver.learnAnswers(10000)) {
        std::fprintf(stderr, "no answer from 127.0.0.1:%d\n", port);
        return 1;
    }
    const LoadDriver::Result result =
        driver.run(parser.value(QStringLiteral("total")).toInt(), parser.value(QStringLiteral("concurrency")).toInt(),
                   parser.value(QStringLiteral("timeout")).toInt() * 1000);
    std::printf("%d %d %d %d %lld %.0f\n", result.served, result.failed, result.garbled, result.unfinished,
                result.elapsedMs, result.rate());
    for (const QString& problem : result.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return result.failed + result.garbled + result.unfinished == 0 ? 0 : 1;
}
