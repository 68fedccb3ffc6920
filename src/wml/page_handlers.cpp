// The page handlers: each cuts the values of its request and calls the module
// routine of its route around the steps that all of them share.

#include "base/clock.h"
#include "platform/system/file_table.h"
#include "platform/net/socket_component.h"
#include "base/pin_guard.h"
#include "server/wap_server.h"
#include "wml/handler_values.h"
#include "wml/mailbox_access.h"
#include "wml/page_failure.h"
#include "wml/wml_framing.h"
#include "wml/wml_pages.h"

#include <QFile>
#include <QFileInfo>

namespace {

// What a slot whose previous answer has no page file receives first.
const QByteArray notAvailableText = QByteArrayLiteral("Error 404: The Page is not available.");

// A slot whose previous answer already has its header block moves on to
// sending it (state 1 to 3) or to sending the error text (state 2 to 4).
void advanceAnsweredSlot(ClientSlot& slot)
{
    if (slot.RequestState == ClientSlot::HeaderReadyFile) {
        slot.RequestState = ClientSlot::SendingFile;
        slot.Position = 1;
    } else if (slot.RequestState == ClientSlot::HeaderReadyNoFile) {
        slot.RequestState = ClientSlot::ErrorText;
        slot.Position = 0;
    }
}

} // namespace

bool WmlPages::serve(qint16 index, QString& pageFile, const RoutineCall& call)
{
    bool result = false;
    RequestContext request;
    request.index = index;
    if (ClientSlot* slot = slotAt(index)) {
        advanceAnsweredSlot(*slot);
        request.serial = slot->Serial;
        if (size_t(index) < m_server.sockServer.size())
            request.peer = m_server.socket(index).peerAddress();
    }
    const QString name = pageFile;
    pageFile = pagePath(name);
    runContained(index, request, name, pageFile, call);

    // The routine may have let events run: the slot is looked up again, and
    // a connection that closed meanwhile gets nothing more.
    ClientSlot* slot = slotAt(index);
    if (!slot || slot->Serial != request.serial) {
        dropStalePage(index, name, pageFile);
        return true;
    }
    if (slot->RequestState == ClientSlot::ErrorText && (!m_writeString || m_writeString(index, notAvailableText) < 0))
        result = true;
    return result;
}

void WmlPages::runContained(qint16 index, const RequestContext& request, const QString& pageFile, const QString& path,
                            const RoutineCall& call)
{
    // The dispatcher has deleted an old page file of this name before the build.
    const qint16 file = FileTable::open(path, FileTable::Mode::WriteNew);
    if (file == 0) {
        logPageError(pageFile, QStringLiteral("the page file cannot be created"));
        return;
    }
    const FileTable::OpenFile* opened = FileTable::file(file);
    if (ClientSlot* slot = slotAt(index))
        slot->FileNumber = file;
    const std::optional<PageFailure> failure = runGuarded([&] { call(request, file, path); });
    // The routine normally closes the number itself (or wrote under a number
    // of its own); what is still open is closed as far as it was written.
    if (FileTable::file(file) == opened)
        FileTable::close(file);
    ClientSlot* slot = slotAt(index);
    if (slot && slot->Serial == request.serial)
        slot->FileNumber = 0;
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
                           void (PageRoutines::*card)(const QString&, const QString&, qint16, const QString&))
{
    const HandlerValues::DetailValues values = HandlerValues::takeIndexValues(query);
    return serve(index, pageFile, [&](const RequestContext&, qint16 file, const QString& path) {
        (routines().*card)(values.index, values.second, file, path);
    });
}

bool WmlPages::ServeContactDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &PageRoutines::Get_ocon);
}

bool WmlPages::ServeMailDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &PageRoutines::Get_oeml);
}

bool WmlPages::ServeTaskDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &PageRoutines::Get_otsk);
}

bool WmlPages::ServeNoteDetail(qint16 index, QString& pageFile, const QString& query)
{
    return serveDetail(index, pageFile, query, &PageRoutines::Get_onot);
}

bool WmlPages::ServeCalendar(qint16 index, QString& pageFile, const QString& query)
{
    const HandlerValues::CalendarValues values =
        HandlerValues::takeCalendarValues(query, appClock().now().date().year());
    return serve(index, pageFile, [&](const RequestContext&, qint16 file, const QString& path) {
        routines().Get_ocal(values.view, values.date, file, path);
    });
}

bool WmlPages::ServeAddTask(qint16 index, QString& pageFile, const QString& query)
{
    const QStringList v = HandlerValues::takeDelimitedValues(query, HandlerValues::taskDelimiters());
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        routines().add_tsk(request, v[0], v[1], file, path, v[2]);
    });
}

bool WmlPages::ServeAddNote(qint16 index, QString& pageFile, const QString& query)
{
    const QStringList v = HandlerValues::takeDelimitedValues(query, HandlerValues::taskDelimiters());
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        routines().addnot(request, v[0], v[1], file, path, v[2]);
    });
}

bool WmlPages::ServeAddMeeting(qint16 index, QString& pageFile, const QString& query)
{
    const QStringList v = HandlerValues::takeDelimitedValues(query, HandlerValues::meetingDelimiters());
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        routines().add_cal(request, v[0], v[1], file, path, v[2], v[3], v[4], v[5]);
    });
}

bool WmlPages::ServeAddContact(qint16 index, QString& pageFile, const QString& query)
{
    const QStringList v = HandlerValues::takeDelimitedValues(query, HandlerValues::contactDelimiters());
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        routines().add_con(request, v[0], v[1], file, path, v[2], v[3], v[4], v[5], v[6]);
    });
}

bool WmlPages::ServeLaunchCommand(qint16 index, QString& pageFile, const QString& query)
{
    const QStringList v = HandlerValues::takeLaunchValues(query);
    return serve(index, pageFile, [&](const RequestContext& request, qint16 file, const QString& path) {
        routines().get_comd(request, v[0], file, path, v[2], v[1]);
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
    const bool accepted = MailboxPinAccepted(
        account.pin, values.pin, m_server.setup().pinCode(),
        [&](const QString& expected, const QString& given) { return m_pins.check(expected, given, request.peer); });
    if (!accepted) {
        Wml::writeInvalidPinCard(fileNumber, path, QStringLiteral("/pop3"));
        return;
    }
    if (values.position.isEmpty())
        routines().get_pop3(request, account.server, account.user, account.password, fileNumber, path, values.account);
    else
        routines().get_pop3_mail(request, account.server, account.user, account.password, fileNumber, path,
                                 values.account, values.position);
}
