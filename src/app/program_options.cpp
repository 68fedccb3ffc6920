#include "app/program_options.h"

#include "version.h"

#include <QCommandLineParser>

#include <cstdio>

bool parseProgramOptions(const QStringList& arguments, ProgramOptions& options, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quillmoor WAP Server: WML decks and the owner's data for phones."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Use FILE as the settings file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption headless(QStringLiteral("headless"),
                                      QStringLiteral("Run without windows; listening starts at once."));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Listen on ADDR in place of the detected address."),
                                     QStringLiteral("ADDR"));
    const QCommandLineOption maxClients(QStringLiteral("max-clients"),
                                        QStringLiteral("Serve at most N clients at once (default 10)."),
                                        QStringLiteral("N"), QStringLiteral("10"));
    parser.addOptions({settings, headless, address, maxClients});

    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        *exitCode = 2;
        return false;
    }
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        *exitCode = 0;
        return false;
    }
    if (parser.isSet(version)) {
        std::printf("quillmoor_wap %s\n", QUILLMOOR_VERSION_TEXT);
        *exitCode = 0;
        return false;
    }
    bool ok = false;
    options.maxClients = parser.value(maxClients).toInt(&ok);
    if (!ok || options.maxClients < 0 || options.maxClients > 999) {
        std::fprintf(stderr, "--max-clients takes a whole number from 0 to 999\n");
        *exitCode = 2;
        return false;
    }
    options.settingsFile = parser.value(settings);
    options.headless = parser.isSet(headless);
    options.address = parser.value(address);
    return true;
}
