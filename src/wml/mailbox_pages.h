#pragma once

#include "wml/request_context.h"

#include <QString>

// The mailbox reader's routines behind /pop3, called once the account's PIN
// has been accepted: the list, or one mail at a position. Each writes its
// whole deck into a page file of its own at the page path; an error ends the
// routine and is passed on as an exception.
class MailboxPages
{
public:
    virtual ~MailboxPages() = default;

    virtual void get_pop3(const RequestContext& request, const QString& server, const QString& user,
                          const QString& password, const QString& pagePath, const QString& account) = 0;
    virtual void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                               const QString& password, const QString& pagePath, const QString& account,
                               const QString& position) = 0;
};
