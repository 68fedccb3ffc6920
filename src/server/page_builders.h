#pragma once

#include "server/route_table.h"

// The card builders and page handlers of the dynamic routes, which the
// dispatcher calls through the routines of the route table. Each writes one
// deck into the route's page file for the slot; a builder that fails answers
// a whole error card in its place, and one whose page file cannot be made
// leaves none, and the answer is a 404.
class PageBuilders
{
public:
    virtual ~PageBuilders() = default;

    // Runs a routine of the route table for the request; true when it has
    // already dealt with the connection (the dispatcher then stops at once).
    virtual bool build(RouteRoutine routine, RouteCall& call) = 0;
};
