#pragma once

#include "wml/item_pages.h"

#include <QString>

class PinGuard;
class ServerSetup;
class PageFile;

// The Outlook bridge: the list writers of the four list cards, the detail
// cards, the calendar views and the adding forms. Every routine reaches the
// store through the access steps itself (nothing is kept between requests),
// and every error is passed on as an exception to the caller's containment;
// a deck cut short by one is left closed as far as it was written.
//
// Where its parts are (src/outlook):
//   outlook_bridge.cpp      construction
//   contact_list.cpp, mail_list.cpp, task_list.cpp, note_list.cpp
//                           the four list writers (list_entries.* holds
//                           what the task and note lists share)
//   detail_cards.cpp        the four detail cards
//   calendar_view.cpp       the calendar routine (with day_schedule.*,
//                           calendar_restrictions.*, appointment_line.*)
//   adding_items.cpp        the four adding forms and their PIN check
class OutlookBridge : public ItemPages
{
public:
    OutlookBridge(const ServerSetup& setup, PinGuard& pins);

    // Append to the open page file of a list card.
    void WriteContactList(qint16 fileNumber, const QString& filter) override;
    void WriteUnreadMailList(qint16 fileNumber) override;
    void WriteTaskList(qint16 fileNumber) override;
    void WriteNoteList(qint16 fileNumber) override;

    // One item by the position that a list link carries ("  " when the
    // request had no query).
    void Get_ocon(const QString& index, const QString& second, const QString& pagePath) override;
    void Get_oeml(const QString& index, const QString& second, const QString& pagePath) override;
    void Get_otsk(const QString& index, const QString& second, const QString& pagePath) override;
    void Get_onot(const QString& index, const QString& second, const QString& pagePath) override;

    // The day, week and month views from the date (month/day/year).
    void Get_ocal(const QString& view, const QString& date, const QString& pagePath) override;

    // Adding items under the PIN code of the main window.
    void add_tsk(const RequestContext& request, const QString& title, const QString& text, const QString& pagePath,
                 const QString& pin) override;
    void addnot(const RequestContext& request, const QString& title, const QString& text, const QString& pagePath,
                const QString& pin) override;
    void add_cal(const RequestContext& request, const QString& title, const QString& date, const QString& pagePath,
                 const QString& time, const QString& duration, const QString& reminder, const QString& pin) override;
    void add_con(const RequestContext& request, const QString& name, const QString& company, const QString& pagePath,
                 const QString& email, const QString& home, const QString& business, const QString& pager,
                 const QString& pin) override;

private:
    struct DetailCard;
    void writeDetailCard(const DetailCard& card, const QString& index, const QString& pagePath);
    // The PIN check; a wrong PIN gets its card with the back target.
    bool pinAccepted(const RequestContext& request, const QString& pin, PageFile& page, const QString& backTarget);

    const ServerSetup& m_setup;
    PinGuard& m_pins;
};
