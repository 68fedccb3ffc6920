#pragma once

// A server whose page directory is a temporary folder, the WML pages on it,
// and module routines that record their calls.

#include "base/pin_guard.h"
#include "client_slots_for_tests.h"
#include "deck_check.h"
#include "test_support.h"

#include "platform/system/file_table.h"
#include "server/wap_server.h"
#include "wml/wml_framing.h"
#include "wml/wml_pages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <vector>

struct RecordedCall
{
    QString name;
    QStringList arguments;
    RequestContext request;
    // The card's open page file, for a list writer.
    qint16 fileNumber = 0;
    QString pagePath;
};

class FakeRoutines : public ItemPages, public LaunchPage, public MailboxPages
{
public:
    enum class Behaviour
    {
        WriteDeck,      // writes a small deck: a list into the card's file, a page into a file of its own
        Throw,          // fails before writing anything
        WriteThenThrow, // fails after the deck's opening
    };

    Behaviour behaviour = Behaviour::WriteDeck;
    std::vector<RecordedCall> calls;
    // Runs inside every routine, for what happens while a routine lets events run.
    std::function<void()> during;

    QString lastName() const { return calls.empty() ? QString() : calls.back().name; }
    QStringList lastArguments() const { return calls.empty() ? QStringList() : calls.back().arguments; }

    void WriteContactList(qint16 file, const QString& filter) override
    {
        listed(QStringLiteral("WriteContactList"), {filter}, file,
               {"", "<a href=\"/ocon?contp=01\">01:</a>Smith &amp; Sons<br/>"});
    }
    void WriteUnreadMailList(qint16 file) override
    {
        listed(QStringLiteral("WriteUnreadMailList"), {}, file, {"Headers:<br/>", "No new e-mails.<br/>"});
    }
    void WriteTaskList(qint16 file) override
    {
        listed(QStringLiteral("WriteTaskList"), {}, file,
               {"<img alt=\"\" localsrc=\"document2\" src=\"\"/>Tasks list:<br/>",
                "<a href=\"/otsk?caltp=01\">01:</a>Call back<br/>"});
    }
    void WriteNoteList(qint16 file) override
    {
        listed(QStringLiteral("WriteNoteList"), {}, file,
               {"<img alt=\"\" localsrc=\"document2\" src=\"\"/>Note Headers:<br/>",
                "<a href=\"/onot?caltp=01\">01:</a>Shopping<br/>"});
    }

    void Get_ocon(const QString& index, const QString& second, const QString& path) override
    {
        routine(QStringLiteral("Get_ocon"), {index, second}, {}, path);
    }
    void Get_oeml(const QString& index, const QString& second, const QString& path) override
    {
        routine(QStringLiteral("Get_oeml"), {index, second}, {}, path);
    }
    void Get_otsk(const QString& index, const QString& second, const QString& path) override
    {
        routine(QStringLiteral("Get_otsk"), {index, second}, {}, path);
    }
    void Get_onot(const QString& index, const QString& second, const QString& path) override
    {
        routine(QStringLiteral("Get_onot"), {index, second}, {}, path);
    }
    void Get_ocal(const QString& view, const QString& date, const QString& path) override
    {
        routine(QStringLiteral("Get_ocal"), {view, date}, {}, path);
    }
    void add_tsk(const RequestContext& request, const QString& title, const QString& text, const QString& path,
                 const QString& pin) override
    {
        routine(QStringLiteral("add_tsk"), {title, text, pin}, request, path);
    }
    void addnot(const RequestContext& request, const QString& title, const QString& text, const QString& path,
                const QString& pin) override
    {
        routine(QStringLiteral("addnot"), {title, text, pin}, request, path);
    }
    void add_cal(const RequestContext& request, const QString& title, const QString& date, const QString& path,
                 const QString& time, const QString& duration, const QString& reminder, const QString& pin) override
    {
        routine(QStringLiteral("add_cal"), {title, date, time, duration, reminder, pin}, request, path);
    }
    void add_con(const RequestContext& request, const QString& name, const QString& company, const QString& path,
                 const QString& email, const QString& home, const QString& business, const QString& pager,
                 const QString& pin) override
    {
        routine(QStringLiteral("add_con"), {name, company, email, home, business, pager, pin}, request, path);
    }
    void get_comd(const RequestContext& request, const QString& commandNumber, const QString& path, const QString& pin,
                  const QString& parameter) override
    {
        routine(QStringLiteral("get_comd"), {commandNumber, parameter, pin}, request, path);
    }
    void get_pop3(const RequestContext& request, const QString& server, const QString& user, const QString& password,
                  const QString& path, const QString& account) override
    {
        routine(QStringLiteral("get_pop3"), {server, user, password, account}, request, path);
    }
    void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                       const QString& password, const QString& path, const QString& account,
                       const QString& position) override
    {
        routine(QStringLiteral("get_pop3_mail"), {server, user, password, account, position}, request, path);
    }

private:
    void listed(const QString& name, const QStringList& arguments, qint16 file,
                std::initializer_list<Wml::LineBytes> lines)
    {
        calls.push_back({name, arguments, {}, file, {}});
        if (behaviour == Behaviour::Throw)
            throw std::runtime_error("Outlook is not available");
        Wml::writeLines(file, lines);
        if (behaviour == Behaviour::WriteThenThrow)
            throw std::runtime_error("Outlook stopped answering");
    }

    // Writes its deck into a page file of its own at the path, as the module
    // routines do, and closes it also when it fails part-way.
    void routine(const QString& name, const QStringList& arguments, const RequestContext& request, const QString& path)
    {
        calls.push_back({name, arguments, request, 0, path});
        if (during)
            during();
        if (behaviour == Behaviour::Throw)
            throw std::runtime_error("Outlook is not available");
        const qint16 file = FileTable::open(path, FileTable::Mode::WriteNew);
        header_standard_new(file, path, name);
        if (behaviour == Behaviour::WriteThenThrow) {
            FileTable::close(file);
            throw std::runtime_error("Outlook stopped answering");
        }
        FileTable::writeLine(file, QStringLiteral("<p>") + WmlEscape(arguments.join(QLatin1Char('|'))) +
                                       QStringLiteral("<br/>"));
        footer_standard(file, QStringLiteral("/"));
    }
};

// The opening that header_standard_new writes, byte for byte.
inline QByteArray templateOpening(const QByteArray& title)
{
    return "<?xml version=\"1.0\"?>\r\n"
           "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n"
           "\r\n"
           "<wml>\r\n"
           "  <template>\r\n"
           "      <do type=\"prev\" label=\"Back\">\r\n"
           "         <prev/>\r\n"
           "      </do>\r\n"
           "   </template>\r\n"
           "\r\n"
           "<card id=\"s1b1\" title = \"" +
           title + "\" > \r\n";
}

// The whole card that answers a page whose routine failed, naming the reason.
inline QByteArray errorCardDeck(const QByteArray& reason)
{
    return templateOpening("Error") + "<p>The page could not be completed: " + reason +
           "<br/>\r\n<a href=\"/\">Main</a> <a href=\"/oabt\">About</a><br/>\r\n</p></card>\r\n</wml>\r\n";
}

class PagesFixture
{
public:
    PagesFixture() : pages(server, pins, &routines, &routines, &routines)
    {
        server.setup().setPageDirectory(site.path() + QLatin1Char('/'));
        ClientSlotsForTests::of(server).resize(4);
    }

    QString path(const QString& pageFile) const { return site.path() + pageFile; }
    bool exists(const QString& pageFile) const { return QFile::exists(path(pageFile)); }
    QByteArray bytes(const QString& pageFile) const
    {
        QFile file(path(pageFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The deck's lines; every one must have ended with CR LF, and the deck
    // must be well-formed.
    QStringList lines(const QString& pageFile) const
    {
        const QByteArray deck = bytes(pageFile);
        if (!deck.endsWith("\r\n"))
            return {};
        const QString problem = deckProblem(deck);
        if (!problem.isEmpty())
            return {problem};
        QStringList result = QString::fromUtf8(deck.left(deck.size() - 2)).split(QStringLiteral("\r\n"));
        return result;
    }
    // The page file of a card route ("oconB" is the contacts list) for a slot.
    static QString cardPage(const QString& route, qint16 index)
    {
        return QLatin1Char('/') + (route == QLatin1String("oconB") ? QStringLiteral("ocon") : route) +
               QString::number(index) + QStringLiteral(".tmp");
    }
    // Builds the card of a route of the route table into cardPage(route,
    // index); the contacts list ("oconB", the route's search) searches for "smi".
    void buildCard(const QString& route, qint16 index)
    {
        const bool search = route == QLatin1String("oconB");
        const QString name = search ? QStringLiteral("ocon") : route;
        for (const Route& row : wmlRoutes) {
            if (name != QLatin1String(row.name))
                continue;
            RouteCall call{index, cardPage(route, index), search ? QStringLiteral("/ocon?caltp=smi") : QString()};
            pages.build(search ? row.search : row.card, call);
            return;
        }
        QFAIL("no such route");
    }
    QStringList siteFiles() const { return QDir(site.path()).entryList(QDir::Files); }

    TestEnvironment env;
    QTemporaryDir site;
    WapServer server;
    FakeRoutines routines;
    PinGuard pins;
    WmlPages pages;
};
