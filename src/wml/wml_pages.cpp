#include "wml/wml_pages.h"

#include "platform/system/file_table.h"
#include "server/wap_server.h"
#include "wml/page_failure.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QFile>

#include <stdexcept>

namespace {

template <class Routines> Routines& available(Routines* routines)
{
    if (!routines)
        throw std::runtime_error("the module routines are not available");
    return *routines;
}

} // namespace

WmlPages::WmlPages(WapServer& server, PinGuard& pins, ItemPages* items, LaunchPage* launch, MailboxPages* mailbox)
    : m_server(server), m_pins(pins), m_items(items), m_launch(launch), m_mailbox(mailbox)
{
}

bool WmlPages::build(RouteRoutine routine, RouteCall& call)
{
    return routine(*this, call);
}

QString WmlPages::pagePath(const QString& pageFile) const
{
    return m_server.pageFilePath(pageFile);
}

ItemPages& WmlPages::items() const
{
    return available(m_items);
}

LaunchPage& WmlPages::launch() const
{
    return available(m_launch);
}

MailboxPages& WmlPages::mailbox() const
{
    return available(m_mailbox);
}

void WmlPages::logPageError(const QString& pageFile, const QString& reason)
{
    m_server.log().LogEvent(QStringLiteral("Page ") + pageFile + QStringLiteral(" not completed: ") + reason);
}

const ClientSlot* WmlPages::slotAt(qint16 index) const
{
    const ClientSlotTable& table = m_server.connections().ClientSlots();
    if (index < 0 || size_t(index) >= table.size())
        return nullptr;
    return &table[size_t(index)];
}

void WmlPages::writeCard(const QString& pageFile, Opening opening, const QString& title, const CardBody& body)
{
    const QString path = pagePath(pageFile);
    // The dispatcher has deleted an old page file of this name before the build.
    const qint16 file = PageFile::open(path);
    if (file == 0) {
        logPageError(pageFile, QStringLiteral("the page file cannot be created"));
        return;
    }
    const std::optional<PageFailure> failure = runGuarded([&] {
        if (opening == Opening::Template)
            header_standard_new(file, path, title);
        else
            Wml::writeInputCardOpening(
                file, title, opening == Opening::PlainBack ? Wml::BackAction::Plain : Wml::BackAction::Indented);
        body(file, path);
    });
    FileTable::close(file);
    if (failure)
        answerFailure(pageFile, path, *failure);
}

void WmlPages::answerFailure(const QString& pageFile, const QString& path, const PageFailure& failure)
{
    logPageError(pageFile, failure.reason);
    writeFailureCard(path, failure.card);
}
