#pragma once

#include "base/pin_guard.h"
#include "launch/launch_center.h"
#include "mail/client_connection.h"
#include "mail/pop3_reader.h"
#include "outlook/outlook_bridge.h"
#include "paging/client_line_dialogue.h"
#include "paging/paging_server.h"
#include "paging/smtp_sender.h"
#include "paging/store_agenda.h"
#include "platform/store/store_warmup.h"
#include "platform/system/process_starter.h"
#include "platform/system/screen_saver_query.h"
#include "server/wap_server.h"
#include "wml/wml_pages.h"

// Everything the running program consists of without its windows: the
// server and the modules its pages call. The windowed and the headless
// program both build one; the windows are views over its parts.
class ProgramCore
{
public:
    ProgramCore();

    WapServer server;
    PinGuard pins;
    DetachedProcessStarter starter;
    ClientConnection client;
    // Started by the programs once the settings are loaded.
    StoreWarmup storeWarmup;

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
    // Whether the program may end now that its window closes: while phones
    // are connected it asks first (unless told not to ask again), then logs
    // what the end drops.
    bool mayQuit();
    // The question that quitting asks while phones are connected; whether
    // the owner answered Yes (and a "do not ask again" is kept).
    bool askToQuit();
};
