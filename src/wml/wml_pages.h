#pragma once

#include "server/page_builders.h"
#include "wml/handler_values.h"
#include "wml/item_pages.h"
#include "wml/launch_page.h"
#include "wml/mailbox_pages.h"

#include <QByteArray>

#include <functional>
#include <type_traits>

class PinGuard;
struct PageFailure;
class WapServer;
struct ClientSlot;

// The card builders and page handlers of the dynamic routes. Cards write a
// whole deck into the route's page file; handlers cut the request's values
// and call the module routine of the route. An error inside a card or a
// handler's routine is contained there and logged, and a whole card takes
// the place of the deck it cut short (its own card for a CardError, else the
// error card naming it). Neither lets an exception out, and a page file that
// was not made (or that holds nothing) is answered 404 by the header writer.
//
// Where its parts are (src/wml):
//   wml_pages.h         the route table below the class: which card and
//                       handler answer each dynamic route
//   wml_pages.cpp       construction, writing a card, answering a failure
//   menu_cards.cpp      the About card, the calendar form and the menus of
//                       the launch center and the mailboxes
//   input_cards.cpp     the contact search and the four adding forms
//   list_cards.cpp      the four list cards
//   page_handlers.cpp   the eleven page handlers and the steps they share
class WmlPages : public PageBuilders
{
public:
    // The routines of the Outlook bridge, the launch center and the mailbox
    // reader. Any of them may be null: every call to its routines then fails
    // and is contained like any other error.
    WmlPages(WapServer& server, PinGuard& pins, ItemPages* items, LaunchPage* launch, MailboxPages* mailbox);

    bool build(RouteRoutine routine, RouteCall& call) override;

    // The cards of the routes: each writes its deck into the page file.
    void Get_oabt_main(qint16 index, const QString& pageFile);
    void Get_comd_main(qint16 index, const QString& pageFile);
    void Get_pop3_main(qint16 index, const QString& pageFile);
    void Get_acal_main(qint16 index, const QString& pageFile);
    void Get_atsk_main(qint16 index, const QString& pageFile);
    void Get_acon_main(qint16 index, const QString& pageFile);
    void Get_anot_main(qint16 index, const QString& pageFile);
    void Get_ocal_main(qint16 index, const QString& pageFile);
    void Get_otsk_main(qint16 index, const QString& pageFile);
    void Get_onot_main(qint16 index, const QString& pageFile);
    void Get_ocon_main(qint16 index, const QString& pageFile);
    void Get_oeml_main(qint16 index, const QString& pageFile);
    void Get_ocon_mainB(qint16 index, const QString& pageFile, const QString& parameters);

    // The page handlers of the routes' queries: each cuts the values of the
    // query and calls the routine of its route; true when it has dealt with
    // the connection.
    bool ServeLaunchCommand(qint16 index, QString& pageFile, const QString& query);
    bool ServeMailbox(qint16 index, QString& pageFile, const QString& query);
    bool ServeAddMeeting(qint16 index, QString& pageFile, const QString& query);
    bool ServeAddTask(qint16 index, QString& pageFile, const QString& query);
    bool ServeAddContact(qint16 index, QString& pageFile, const QString& query);
    bool ServeAddNote(qint16 index, QString& pageFile, const QString& query);
    bool ServeCalendar(qint16 index, QString& pageFile, const QString& query);
    bool ServeTaskDetail(qint16 index, QString& pageFile, const QString& query);
    bool ServeNoteDetail(qint16 index, QString& pageFile, const QString& query);
    bool ServeContactDetail(qint16 index, QString& pageFile, const QString& query);
    bool ServeMailDetail(qint16 index, QString& pageFile, const QString& query);

private:
    // The three openings of a card (the tests call them I, J and T): two
    // carry the card's own back action, plain or indented; the third is the
    // template deck of header_standard_new.
    enum class Opening
    {
        PlainBack,    // I
        IndentedBack, // J
        Template      // T
    };

    using CardBody = std::function<void(qint16 fileNumber, const QString& pagePath)>;
    using RoutineCall = std::function<void(const RequestContext& request, qint16 fileNumber, const QString& pagePath)>;

    QString pagePath(const QString& pageFile) const;
    // The module routines, or an error when there are none.
    ItemPages& items() const;
    LaunchPage& launch() const;
    MailboxPages& mailbox() const;
    void logPageError(const QString& pageFile, const QString& reason);
    // Logs why the page was not completed and puts a whole card in its place.
    void answerFailure(const QString& pageFile, const QString& path, const PageFailure& failure);
    const ClientSlot* slotAt(qint16 index) const;

    // Creates the page file anew, writes the opening and lets the body write
    // the rest of the deck; closes the file.
    void writeCard(const QString& pageFile, Opening opening, const QString& title, const CardBody& body);
    // A list card of the Outlook lists: after the heading, the list, the
    // Main/About line and the card's end.
    void writeListCard(const QString& pageFile, Opening opening, const QString& title, const QByteArray& heading,
                       const std::function<void(ItemPages& items, qint16 fileNumber)>& list);

    // The steps every handler shares around the call of its routine.
    bool serve(qint16 index, QString& pageFile, const RoutineCall& call);
    void runContained(qint16 index, const RequestContext& request, const QString& pageFile, const QString& path,
                      const RoutineCall& call);
    void dropStalePage(qint16 index, const QString& pageFile, const QString& path);
    bool serveDetail(qint16 index, QString& pageFile, const QString& query,
                     void (ItemPages::*card)(const QString&, const QString&, const QString&));

    // Checks the account's PIN, then lists the mailbox or shows one mail.
    void answerMailbox(const RequestContext& request, qint16 fileNumber, const QString& path,
                       const HandlerValues::MailboxValues& values);

    WapServer& m_server;
    PinGuard& m_pins;
    ItemPages* m_items;
    LaunchPage* m_launch;
    MailboxPages* m_mailbox;
};

// A card, page handler or contact search of WmlPages as a routine of the
// route table.
template <auto Routine> bool wmlRoutine(PageBuilders& builders, RouteCall& call)
{
    WmlPages& pages = dynamic_cast<WmlPages&>(builders);
    using Card = void (WmlPages::*)(qint16, const QString&);
    using Search = void (WmlPages::*)(qint16, const QString&, const QString&);
    if constexpr (std::is_same_v<decltype(Routine), Card>) {
        (pages.*Routine)(call.index, call.pageFile);
        return false;
    } else if constexpr (std::is_same_v<decltype(Routine), Search>) {
        (pages.*Routine)(call.index, call.pageFile, call.parameters);
        return false;
    } else {
        return (pages.*Routine)(call.index, call.pageFile, call.parameters);
    }
}

// The dynamic routes, in the order the dispatcher tests them: the name, the
// card (answered without a query, and with one where no handler is named),
// the handler of a query and how it takes its text, and what a POST does.
// The table is checked as it compiles, and its routines when the program
// makes its route table.
inline constexpr Route wmlRoutes[] = {
    pictureRoute("oimg"),
    cardRoute("oabt", wmlRoutine<&WmlPages::Get_oabt_main>),
    queryRoute("comd", wmlRoutine<&WmlPages::Get_comd_main>, wmlRoutine<&WmlPages::ServeLaunchCommand>,
               RouteText::Decoded),
    queryRoute("pop3", wmlRoutine<&WmlPages::Get_pop3_main>, wmlRoutine<&WmlPages::ServeMailbox>, RouteText::Decoded),
    queryRoute("acal", wmlRoutine<&WmlPages::Get_acal_main>, wmlRoutine<&WmlPages::ServeAddMeeting>, RouteText::Decoded,
               RoutePost::Handler),
    queryRoute("atsk", wmlRoutine<&WmlPages::Get_atsk_main>, wmlRoutine<&WmlPages::ServeAddTask>, RouteText::Decoded,
               RoutePost::Handler),
    queryRoute("acon", wmlRoutine<&WmlPages::Get_acon_main>, wmlRoutine<&WmlPages::ServeAddContact>, RouteText::Decoded,
               RoutePost::Handler),
    queryRoute("anot", wmlRoutine<&WmlPages::Get_anot_main>, wmlRoutine<&WmlPages::ServeAddNote>, RouteText::Decoded,
               RoutePost::Handler),
    queryRoute("ocal", wmlRoutine<&WmlPages::Get_ocal_main>, wmlRoutine<&WmlPages::ServeCalendar>, RouteText::AsSent,
               RoutePost::Handler),
    queryRoute("otsk", wmlRoutine<&WmlPages::Get_otsk_main>, wmlRoutine<&WmlPages::ServeTaskDetail>, RouteText::AsSent),
    queryRoute("onot", wmlRoutine<&WmlPages::Get_onot_main>, wmlRoutine<&WmlPages::ServeNoteDetail>, RouteText::AsSent,
               RoutePost::Handler),
    // The contact search takes "?caltp=" and every POST.
    searchRoute("ocon", wmlRoutine<&WmlPages::Get_ocon_main>, wmlRoutine<&WmlPages::ServeContactDetail>,
                RouteText::AsSent, wmlRoutine<&WmlPages::Get_ocon_mainB>),
    queryRoute("oeml", wmlRoutine<&WmlPages::Get_oeml_main>, wmlRoutine<&WmlPages::ServeMailDetail>, RouteText::AsSent),
};
static_assert(areCompleteRoutes(wmlRoutes), "every route has its name, its card and the routines its answers call");
