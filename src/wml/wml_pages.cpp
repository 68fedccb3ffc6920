#include "wml/wml_pages.h"

#include "platform/system/file_table.h"
#include "server/wap_server.h"
#include "wml/handler_values.h"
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

WmlPages::WmlPages(WapServer& server, PinGuard& pins, ItemPages* items, LaunchPage* launch, MailboxPages* mailbox,
                   ClientTextWriter writeString)
    : m_server(server), m_pins(pins), m_items(items), m_launch(launch), m_mailbox(mailbox),
      m_writeString(std::move(writeString))
{
}

QString WmlPages::pagePath(const QString& pageFile) const
{
    return HandlerValues::fullPagePath(m_server.setup().pageDirectory(), pageFile);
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

ClientSlot* WmlPages::slotAt(qint16 index)
{
    if (index < 0 || size_t(index) >= m_server.ClientSlots.size())
        return nullptr;
    return &m_server.ClientSlots[size_t(index)];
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
