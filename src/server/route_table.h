#pragma once

#include <QString>

#include <cstddef>

class PageBuilders;

// How the text of a query (or of a POST's body) reaches a route's routine:
// as the phone sent it, or with its percent escapes resolved and read as
// text (UTF-8, else Windows-1252).
enum class RouteText
{
    AsSent,
    Decoded
};

// What a POST to a route does: the route's page handler takes the body; the
// contact search takes it, decoded; or no routine takes it and the path is
// answered as a static file.
enum class RoutePost
{
    StaticFile,
    Handler,
    Search
};

// One call of a route's routine for the phone in slot `index`: the page file
// name ("/ocal2.tmp"), which a page handler replaces by the full page path,
// and the query, body or path the routine is given (empty for a card).
struct RouteCall
{
    qint16 index = 0;
    QString pageFile;
    QString parameters;
};

// A card, page handler or search of a route, called on the builders that it
// belongs to; true when it has already dealt with the connection (a page
// handler may say so), and the dispatcher stops at once.
using RouteRoutine = bool (*)(PageBuilders& builders, RouteCall& call);

// One dynamic route: a path that begins with "/" and the name (or with the
// name alone, which then gets its "/") is this route's. Without a query the
// card answers; with one (a "?" right after the name) the handler does, or
// the card again when the route has none. The contact search takes a query
// that begins with "caltp=", with the whole path. A picture route answers
// the displayed image and has no routine. Rows are made by the functions
// below, which also mark the routines that a row was given.
struct Route
{
    const char* name = "";
    RouteRoutine card = nullptr;
    RouteRoutine handler = nullptr;
    RouteText text = RouteText::AsSent;
    RoutePost post = RoutePost::StaticFile;
    RouteRoutine search = nullptr;
    bool picture = false;
    bool hasCard = false;
    bool hasHandler = false;
    bool hasSearch = false;
};

constexpr Route pictureRoute(const char* name)
{
    Route route;
    route.name = name;
    route.picture = true;
    return route;
}

// A route that answers its card with a query and without.
constexpr Route cardRoute(const char* name, RouteRoutine card)
{
    Route route;
    route.name = name;
    route.card = card;
    route.hasCard = true;
    return route;
}

// A route whose query goes to its page handler.
constexpr Route queryRoute(const char* name, RouteRoutine card, RouteRoutine handler, RouteText text,
                           RoutePost post = RoutePost::StaticFile)
{
    Route route = cardRoute(name, card);
    route.handler = handler;
    route.hasHandler = true;
    route.text = text;
    route.post = post;
    return route;
}

// A route whose "caltp=" query and every POST go to its search.
constexpr Route searchRoute(const char* name, RouteRoutine card, RouteRoutine handler, RouteText text,
                            RouteRoutine search)
{
    Route route = queryRoute(name, card, handler, text, RoutePost::Search);
    route.search = search;
    route.hasSearch = true;
    return route;
}

namespace RouteRules {

constexpr bool beginsWith(const char* text, const char* start)
{
    for (; *start != '\0'; ++text, ++start) {
        if (*text != *start)
            return false;
    }
    return true;
}

// A name, and every routine that its row's answers call.
constexpr bool isComplete(const Route& route)
{
    if (route.name[0] == '\0' || route.name[0] == '/')
        return false;
    if (route.picture)
        return !route.hasCard && !route.hasHandler && !route.hasSearch && route.post == RoutePost::StaticFile;
    return route.hasCard && (route.post != RoutePost::Handler || route.hasHandler) &&
           (route.post != RoutePost::Search || route.hasSearch);
}

} // namespace RouteRules

// Whether a table can serve: every row complete, and no name the beginning
// of another's (the first row that matches takes the path).
template <std::size_t N> constexpr bool areCompleteRoutes(const Route (&routes)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!RouteRules::isComplete(routes[i]))
            return false;
        for (std::size_t j = 0; j < N; ++j) {
            if (i != j && RouteRules::beginsWith(routes[i].name, routes[j].name))
                return false;
        }
    }
    return true;
}

// The dynamic routes as the dispatcher tests them, in the order of their
// table; empty until the program gives its table.
class RouteTable
{
public:
    RouteTable() = default;
    // Ends the program at its start when a row names a routine that is not
    // there (a null one given to the functions that make the rows).
    template <std::size_t N> explicit RouteTable(const Route (&routes)[N]) : m_routes(routes), m_count(N)
    {
        static_assert(N > 0, "a route table has rows");
        checkRoutines();
    }

    const Route* begin() const { return m_routes; }
    const Route* end() const { return m_routes + m_count; }

    // The route of a GET path: the first row whose name follows the path's
    // "/", or begins the path, which then gets its "/".
    const Route* matchGet(QString& path) const;
    // The route of a POST path: the first row whose name follows its "/".
    const Route* matchPost(const QString& path) const;
    // Whether a static path names a page file ("/ocon3.tmp": a route's name,
    // a slot index, ".tmp") once "//" and "/./" are folded: page files
    // belong to the request that made them.
    bool namesPageFile(const QString& path) const;

private:
    void checkRoutines() const;

    const Route* m_routes = nullptr;
    std::size_t m_count = 0;
};
