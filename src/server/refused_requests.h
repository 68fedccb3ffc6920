#pragma once

#include "server/http_request.h"

#include <QString>

// The requests that are not served (400, 413, 414, 501): each is answered at
// once with its status line and a short card, then its connection drains
// what the phone still sends.
struct Refusal
{
    int status;
    const char* statusLine;
    // Why the connection ended, as its log line says.
    const char* reason;
    // The card's title and text.
    const char* title;
    const char* text;
};

// The refusal of that status; a status not in the table is a 400.
const Refusal& refusalOf(int status);
// The one line a refused request leaves in the log: why its connection ended.
QString refusalReason(const HttpRequest& request);
