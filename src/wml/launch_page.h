#pragma once

#include "wml/request_context.h"

#include <QString>

// The launch center's routine behind /comd: it creates the page file at the
// page path, writes the whole answer deck and closes the file. An error ends
// the routine and is passed on as an exception.
class LaunchPage
{
public:
    virtual ~LaunchPage() = default;

    virtual void get_comd(const RequestContext& request, const QString& commandNumber, const QString& pagePath,
                          const QString& pin, const QString& parameter) = 0;
};
