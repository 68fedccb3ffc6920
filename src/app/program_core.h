#pragma once

#include "launch/launch_center.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "outlook/outlook_bridge.h"
#include "paging/client_line_dialogue.h"
#include "paging/paging_server.h"
#include "platform/system/screen_saver_query.h"
#include "paging/smtp_sender.h"
#include "paging/store_agenda.h"
#include "platform/system/process_starter.h"
#include "base/pin_guard.h"
#include "server/wap_server.h"
#include "wml/page_routines.h"
#include "wml/wml_pages.h"

// Everything the running program consists of without its windows: the
// server and the modules its pages call. The windowed and the headless
// program both build one; the windows are views over its parts.
class ProgramCore : public PageRoutines
{
public:
    ProgramCore();

    WapServer server;
    PinGuard pins;
    DetachedProcessStarter starter;
    ClientConnection client;

private:
    LaunchCenter m_launch;
    Pop3Reader m_pop3;
    OutlookBridge m_bridge;
    WmlPages m_pages;
    StoreAgenda m_agenda;
    ClientLineDialogue m_smtpLink;
    SmtpSender m_smtp;
    FreedesktopScreenSaver m_screenSaver;

public:
    PagingServer paging;

    // The paging server's start with the program, without its window.
    void startPagingHeadless();

    void WriteContactList(qint16 fileNumber, const QString& filter) override;
    void WriteUnreadMailList(qint16 fileNumber) override;
    void WriteTaskList(qint16 fileNumber) override;
    void WriteNoteList(qint16 fileNumber) override;
    void Get_ocon(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) override;
    void Get_oeml(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) override;
    void Get_otsk(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) override;
    void Get_onot(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) override;
    void Get_ocal(const QString& view, const QString& date, qint16 fileNumber, const QString& pagePath) override;
    void add_tsk(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                 const QString& pagePath, const QString& pin) override;
    void addnot(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                const QString& pagePath, const QString& pin) override;
    void add_cal(const RequestContext& request, const QString& title, const QString& date, qint16 fileNumber,
                 const QString& pagePath, const QString& time, const QString& duration, const QString& reminder,
                 const QString& pin) override;
    void add_con(const RequestContext& request, const QString& name, const QString& company, qint16 fileNumber,
                 const QString& pagePath, const QString& email, const QString& home, const QString& business,
                 const QString& pager, const QString& pin) override;
    void get_comd(const RequestContext& request, const QString& commandNumber, qint16 fileNumber,
                  const QString& pagePath, const QString& pin, const QString& parameter) override;
    void get_pop3(const RequestContext& request, const QString& server, const QString& user, const QString& password,
                  qint16 fileNumber, const QString& pagePath, const QString& account) override;
    void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                       const QString& password, qint16 fileNumber, const QString& pagePath, const QString& account,
                       const QString& position) override;
};
