// The page handlers: each cuts the values of its request and calls the module
// routine of its route around the steps that all of them share.

#include "base/clock.h"
#include "base/pin_guard.h"
#include "platform/net/socket_component.h"
#include "platform/system/file_table.h"
#include "server/wap_server.h"
#include "wml/handler_values.h"
#include "wml/mailbox_account.h"
#include "wml/page_failure.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"
#include "wml/wml_pages.h"

#include <QFile>
#include <QFileInfo>

bool WmlPages::serve(qint16 index, QString& pageFile, const RoutineCall& call)
{
    RequestContext request;
    request.index = index;
    if (const ClientSlot* slot = slotAt(index)) {
        request.serial = slot->Serial;
        if (index <= m_server.connections().LastSocketIndex())
            request.peer = m_server.connections().socket(index).peerAddress();
    }
    const QString name = pageFile;
    pageFile = pagePath(name);
    runContained(index, request, name, pageFile, call);

    // The routine may have let events run: a connection that closed
    // meanwhile gets nothing more.
    if (!m_server.servesConnection(index, request.serial)) {
        dropStalePage(index, name, pageFile);
        return true;
    }
    return false;
}

void WmlPages::runContained(qint16 index, const RequestContext& request, const QString& pageFile, const QString& path,
                            const RoutineCall& call)
{
    // The dispatcher has deleted an old page file of this name before the build.
    const qint16 file = PageFile::open(path);
    if (file == 0) {
        logPageError(pageFile, QStringLiteral("the page file cannot be created"));
        return;
    }
    const FileTable::OpenFile* opened = FileTable::file(file);
    m_server.connections().holdOpenFile(index, file);
    const std::optional<PageFailure> failure = runGuarded([&] { call(request, file, path); });
    // The routines write under a number of their own; the handler's number is
    // closed here unless the wrong-PIN card already closed it.
    if (FileTable::file(file) == opened)
        FileTable::close(file);
    if (m_server.servesConnection(index, request.serial))
        m_server.connections().releaseOpenFile(index);
    if (failure) {
        answerFailure(pageFile, path, *failure);
        return;
    }
    // A page file that holds nothing is no deck: without it the answer is 404.
    const QFileInfo written(path);
    if (written.exists() && written.size() == 0)
        QFile::remove(path);
}

void WmlPages::dropStalePage(qint16 index, const QString& pageFile, const QString& path)
{
    // A new connection on the slot may already be answering with a page file
    // of the same name; that one stays.
    const ClientSlot* slot = slotAt(index);
    if (slot && (slot->RequestPath == pageFile || slot->RequestPath == path))
        return;
    QFile::remove(path);
}

bool WmlPages::serveDetail(qint16 index, QString& pageFile, const QString& query,
                           void (ItemPages::*card)(const QString&, const QString&, const QString&))
{
    const HandlerValues::DetailValues values = HandlerValues::takeIndexValues(query);
    return serve(index, pageFile, [&](const RequestContext&, qint16, const QString& path) {
        (items().*card)(values.index, values.second, path);
    });
}

bool WmlPages::ServeContactDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &ItemPages::Get_ocon);
}

bool WmlPages::ServeMailDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &ItemPages::Get_oeml);
}

bool WmlPages::ServeTaskDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &ItemPages::Get_otsk);
}

bool WmlPages::ServeNoteDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &ItemPages::Get_onot);
}

bool WmlPages::ServeCalendar(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::CalendarValues values =
        HandlerValues::takeCalendarValues(query, appClock().now().date().year());
    return serve(index, pageFile, [&](const RequestContext&, qint16, const QString& path) {
        items().Get_ocal(values.view, values.date, path);
    });
}

bool WmlPages::ServeAddTask(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::TextFormValues task = HandlerValues::takeTextFormValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16, const QString& path) {
        items().add_tsk(request, task.title, task.text, path, task.pin);
    });
}

bool WmlPages::ServeAddNote(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::TextFormValues note = HandlerValues::takeTextFormValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16, const QString& path) {
        items().addnot(request, note.title, note.text, path, note.pin);
    });
}

bool WmlPages::ServeAddMeeting(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::MeetingValues meeting = HandlerValues::takeMeetingValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16, const QString& path) {
        items().add_cal(request, meeting.title, meeting.date, path, meeting.time, meeting.duration, meeting.reminder,
                        meeting.pin);
    });
}

bool WmlPages::ServeAddContact(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::ContactValues contact = HandlerValues::takeContactValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16, const QString& path) {
        items().add_con(request, contact.name, contact.company, path, contact.email, contact.home, contact.business,
                        contact.pager, contact.pin);
    });
}

bool WmlPages::ServeLaunchCommand(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::LaunchValues command = HandlerValues::takeLaunchValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16, const QString& path) {
        launch().get_comd(request, command.commandNumber, path, command.pin, command.parameter);
    });
}

bool WmlPages::ServeMailbox(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::MailboxValues values = HandlerValues::takeMailboxValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        answerMailbox(request, file, path, values);
    });
}

void WmlPages::answerMailbox(const RequestContext& request, qint16 fileNumber, const QString& path,
                             const HandlerValues::MailboxValues& values)
{
    const MailboxAccount account = ReadMailboxAccount(HandlerValues::accountNumber(values.account));
    const auto check = [&](const QString& expected, const QString& given) {
        return m_pins.check(expected, given, request.peer);
    };
    // An own PIN that cannot be read is no PIN to compare with: nothing opens the account.
    const bool accepted = account.pinUnreadable
                              ? check(QString(), values.pin)
                              : MailboxPinAccepted(account.pin, values.pin, m_server.setup().pinCode(), check);
    if (!accepted) {
        Wml::writeInvalidPinCard(fileNumber, path, QStringLiteral("/pop3"));
        return;
    }
    if (values.position.isEmpty())
        mailbox().get_pop3(request, account.server, account.user, account.password, path, values.account);
    else
        mailbox().get_pop3_mail(request, account.server, account.user, account.password, path, values.account,
                                values.position);
}
