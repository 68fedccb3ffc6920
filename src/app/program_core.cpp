#include "app/program_core.h"

#include "wml/not_supported_card.h"

ProgramCore::ProgramCore()
    : m_launch(server.setup(), pins, starter), m_pop3(client, server), m_bridge(server.setup(), pins),
      m_pages(server, pins, this,
              [this](qint16 index, const QByteArray& text) { return int(server.WriteString(index, text)); }),
      m_smtpLink(client), m_smtp(m_smtpLink), paging(m_agenda, m_smtp, m_screenSaver)
{
    server.setPageBuilders(&m_pages);
    server.setNotSupportedCard(&Wml::writeNotSupportedCard);
}

void ProgramCore::startPagingHeadless()
{
    paging.load();
    paging.Command2_Click();
}

void ProgramCore::WriteContactList(qint16 fileNumber, const QString& filter)
{
    m_bridge.WriteContactList(fileNumber, filter);
}

void ProgramCore::WriteUnreadMailList(qint16 fileNumber)
{
    m_bridge.WriteUnreadMailList(fileNumber);
}

void ProgramCore::WriteTaskList(qint16 fileNumber)
{
    m_bridge.WriteTaskList(fileNumber);
}

void ProgramCore::WriteNoteList(qint16 fileNumber)
{
    m_bridge.WriteNoteList(fileNumber);
}

void ProgramCore::Get_ocon(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath)
{
    m_bridge.Get_ocon(index, second, fileNumber, pagePath);
}

void ProgramCore::Get_oeml(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath)
{
    m_bridge.Get_oeml(index, second, fileNumber, pagePath);
}

void ProgramCore::Get_otsk(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath)
{
    m_bridge.Get_otsk(index, second, fileNumber, pagePath);
}

void ProgramCore::Get_onot(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath)
{
    m_bridge.Get_onot(index, second, fileNumber, pagePath);
}

void ProgramCore::Get_ocal(const QString& view, const QString& date, qint16 fileNumber, const QString& pagePath)
{
    m_bridge.Get_ocal(view, date, fileNumber, pagePath);
}

void ProgramCore::add_tsk(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                          const QString& pagePath, const QString& pin)
{
    m_bridge.add_tsk(request, title, text, fileNumber, pagePath, pin);
}

void ProgramCore::addnot(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                         const QString& pagePath, const QString& pin)
{
    m_bridge.addnot(request, title, text, fileNumber, pagePath, pin);
}

void ProgramCore::add_cal(const RequestContext& request, const QString& title, const QString& date, qint16 fileNumber,
                          const QString& pagePath, const QString& time, const QString& duration,
                          const QString& reminder, const QString& pin)
{
    m_bridge.add_cal(request, title, date, fileNumber, pagePath, time, duration, reminder, pin);
}

void ProgramCore::add_con(const RequestContext& request, const QString& name, const QString& company, qint16 fileNumber,
                          const QString& pagePath, const QString& email, const QString& home, const QString& business,
                          const QString& pager, const QString& pin)
{
    m_bridge.add_con(request, name, company, fileNumber, pagePath, email, home, business, pager, pin);
}

void ProgramCore::get_comd(const RequestContext& request, const QString& commandNumber, qint16 fileNumber,
                           const QString& pagePath, const QString& pin, const QString& parameter)
{
    m_launch.get_comd(request, commandNumber, fileNumber, pagePath, pin, parameter);
}

void ProgramCore::get_pop3(const RequestContext& request, const QString& server, const QString& user,
                           const QString& password, qint16 fileNumber, const QString& pagePath, const QString& account)
{
    m_pop3.get_pop3(request, server, user, password, fileNumber, pagePath, account);
}

void ProgramCore::get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                                const QString& password, qint16 fileNumber, const QString& pagePath,
                                const QString& account, const QString& position)
{
    m_pop3.get_pop3_mail(request, server, user, password, fileNumber, pagePath, account, position);
}
