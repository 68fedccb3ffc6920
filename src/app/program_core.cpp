#include "app/program_core.h"

#include "wml/notice_card.h"

ProgramCore::ProgramCore()
    : m_launch(server.setup(), pins, starter), m_pop3(client, server), m_bridge(server.setup(), pins),
      m_pages(server, pins, &m_bridge, &m_launch, &m_pop3,
              [this](qint16 index, const QByteArray& text) { return int(server.WriteString(index, text)); }),
      m_smtpLink(client), m_smtp(m_smtpLink), paging(m_agenda, m_smtp, m_screenSaver)
{
    server.setPageBuilders(&m_pages);
    server.setNoticeCard(&Wml::noticeCard);
}

void ProgramCore::startPagingHeadless()
{
    paging.load();
    paging.Command2_Click();
}
