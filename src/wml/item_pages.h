#pragma once

#include "wml/request_context.h"

#include <QString>

// The Outlook routines that the list cards and the item handlers call. The
// list writers append to the card's open page file; every other routine
// creates the page file at the page path, writes the whole deck and closes
// the file. An error ends the routine and is passed on as an exception.
class ItemPages
{
public:
    virtual ~ItemPages() = default;

    // Lists of the list cards, into the card's open page file.
    virtual void WriteContactList(qint16 fileNumber, const QString& filter) = 0;
    virtual void WriteUnreadMailList(qint16 fileNumber) = 0;
    virtual void WriteTaskList(qint16 fileNumber) = 0;
    virtual void WriteNoteList(qint16 fileNumber) = 0;

    // Detail cards: one item by the position that a list link carries ("  "
    // when the request had no query).
    virtual void Get_ocon(const QString& index, const QString& second, const QString& pagePath) = 0;
    virtual void Get_oeml(const QString& index, const QString& second, const QString& pagePath) = 0;
    virtual void Get_otsk(const QString& index, const QString& second, const QString& pagePath) = 0;
    virtual void Get_onot(const QString& index, const QString& second, const QString& pagePath) = 0;

    // Calendar views; the date is month/day/year.
    virtual void Get_ocal(const QString& view, const QString& date, const QString& pagePath) = 0;

    // Adding items under the PIN code.
    virtual void add_tsk(const RequestContext& request, const QString& title, const QString& text,
                         const QString& pagePath, const QString& pin) = 0;
    virtual void addnot(const RequestContext& request, const QString& title, const QString& text,
                        const QString& pagePath, const QString& pin) = 0;
    virtual void add_cal(const RequestContext& request, const QString& title, const QString& date,
                         const QString& pagePath, const QString& time, const QString& duration, const QString& reminder,
                         const QString& pin) = 0;
    virtual void add_con(const RequestContext& request, const QString& name, const QString& company,
                         const QString& pagePath, const QString& email, const QString& home, const QString& business,
                         const QString& pager, const QString& pin) = 0;
};
