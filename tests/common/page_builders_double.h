#pragma once

// The base of every test double of the card builders and page handlers: it
// finds each routine that the dispatcher runs in the program's route table
// and hands the double its route and its kind. By default a routine builds
// nothing and the dispatch goes on, so a double overrides only what its test
// looks at, and a new route needs nothing here.
#include "server/page_builders.h"
#include "wml/wml_pages.h"

class PageBuildersDouble : public PageBuilders
{
public:
    enum class Kind
    {
        Card,
        Handler,
        Search
    };

    bool build(RouteRoutine routine, RouteCall& call) final
    {
        for (const Route& route : wmlRoutes) {
            if (routine == route.card)
                return buildFor(route, Kind::Card, call);
            if (routine == route.handler)
                return buildFor(route, Kind::Handler, call);
            if (routine == route.search)
                return buildFor(route, Kind::Search, call);
        }
        qFatal("a routine that the route table does not hold");
    }

protected:
    // True when the routine has dealt with the connection.
    virtual bool buildFor(const Route&, Kind, RouteCall&) { return false; }
};
