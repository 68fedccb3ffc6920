#include "app/program_core.h"

#include "base/app_identity.h"
#include "base/setting_keys.h"
#include "base/settings.h"
#include "platform/system/message_boxes.h"
#include "wml/notice_card.h"

ProgramCore::ProgramCore()
    : m_launch(server.setup(), pins, starter), m_pop3(client, server), m_bridge(server.setup(), pins),
      m_pages(server, pins, &m_bridge, &m_launch, &m_pop3), m_smtpLink(client), m_smtp(m_smtpLink),
      paging(m_agenda, m_smtp, m_screenSaver)
{
    server.dispatcher().setRoutes(RouteTable(wmlRoutes));
    server.dispatcher().setPageBuilders(&m_pages);
    server.headers().setNoticeCard(&Wml::noticeCard);
}

void ProgramCore::startPagingHeadless()
{
    paging.load();
    paging.startStop();
}

bool ProgramCore::askToQuit()
{
    bool dontAskAgain = false;
    if (messageBoxes().askUnlessTold(applicationTitle, QStringLiteral("Phones are connected. Quit anyway?"),
                                     dontAskAgain) != MsgAnswer::Yes)
        return false;
    if (dontAskAgain)
        WriteSetting(SettingKeys::askBeforeQuit, QStringLiteral("0"));
    return true;
}

bool ProgramCore::mayQuit()
{
    using namespace SettingKeys;
    if (server.openConnections() > 0 && settingOrDefault(askBeforeQuit) != QLatin1String("0") && !askToQuit())
        return false;
    // Phones were served while the question was up: the count is the one at the end.
    const int phones = server.openConnections();
    if (phones == 1)
        server.log().LogEvent(QStringLiteral("Quit: 1 phone connection dropped"));
    else if (phones > 1)
        server.log().LogEvent(QStringLiteral("Quit: %1 phone connections dropped").arg(phones));
    if (paging.isStarted())
        server.log().LogEvent(QStringLiteral("Quit: the paging server stopped"));
    return true;
}
