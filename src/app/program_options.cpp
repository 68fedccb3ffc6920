#include "app/program_options.h"

#include "version.h"

#include <cstdio>

ProgramCommandLine::ProgramCommandLine()
    : m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit.")),
      m_settings(QStringLiteral("settings"), QStringLiteral("Use FILE as the settings file."), QStringLiteral("FILE")),
      m_headless(QStringLiteral("headless"), QStringLiteral("Run without windows; listening starts at once.")),
      m_address(QStringLiteral("address"),
                QStringLiteral("Listen on ADDR in place of the detected address, for this run only."),
                QStringLiteral("ADDR")),
      m_maxClients(QStringLiteral("max-clients"), QStringLiteral("Serve at most N clients at once (default 10)."),
                   QStringLiteral("N"), QStringLiteral("10"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Quillmoor WAP Server: WML decks and the owner's data for phones."));
    m_parser.addOptions({m_help, m_version, m_settings, m_headless, m_address, m_maxClients});
}

ProgramCommandLine::Verdict ProgramCommandLine::read(const QStringList& arguments)
{
    if (!m_parser.parse(arguments))
        return invalid(m_parser.errorText());
    if (!m_parser.positionalArguments().isEmpty())
        return invalid(QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().constFirst()));
    if (m_parser.isSet(m_help))
        return Verdict::ShowHelp;
    if (m_parser.isSet(m_version))
        return Verdict::ShowVersion;
    bool ok = false;
    m_options.maxClients = m_parser.value(m_maxClients).toInt(&ok);
    if (!ok || m_options.maxClients < 0 || m_options.maxClients > 999)
        return invalid(QStringLiteral("--max-clients takes a whole number from 0 to 999."));
    m_options.settingsFile = m_parser.value(m_settings);
    m_options.headless = m_parser.isSet(m_headless);
    m_options.address = m_parser.value(m_address);
    return Verdict::Run;
}

ProgramCommandLine::Verdict ProgramCommandLine::invalid(const QString& reason)
{
    m_problem = reason;
    return Verdict::Invalid;
}

int ProgramCommandLine::report(Verdict verdict) const
{
    switch (verdict) {
    case Verdict::Run:
        break;
    case Verdict::ShowHelp:
        std::fputs(qPrintable(m_parser.helpText()), stdout);
        return 0;
    case Verdict::ShowVersion:
        std::printf("quillmoor_wap %s\n", QUILLMOOR_VERSION_TEXT);
        return 0;
    case Verdict::Invalid:
        std::fprintf(stderr, "quillmoor_wap: %s\n\n%s", qPrintable(m_problem), qPrintable(m_parser.helpText()));
        return 2;
    }
    return 0;
}
