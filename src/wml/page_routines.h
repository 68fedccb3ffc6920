#pragma once

#include <QString>

// Who asked: the slot, the connection's serial and the phone's address. A
// routine that lets events run goes on with its slot only while the serial
// is unchanged; PIN checks count wrong guesses per peer address.
struct RequestContext
{
    qint16 index = 0;
    quint32 serial = 0;
    QString peer;
};

// The routines of the other modules that the cards and page handlers call.
// Each creates the page file at the full page path under the file number
// (the mailbox reader takes a number of its own), writes the whole deck and
// closes the file; an error ends the routine and is passed on as an exception.
class PageRoutines
{
public:
    virtual ~PageRoutines() = default;

    // Lists of the list cards; they write into the card's open page file.
    virtual void WriteContactList(qint16 fileNumber, const QString& filter) = 0;
    virtual void WriteUnreadMailList(qint16 fileNumber) = 0;
    virtual void WriteTaskList(qint16 fileNumber) = 0;
    virtual void WriteNoteList(qint16 fileNumber) = 0;

    // Detail cards.
    virtual void Get_ocon(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) = 0;
    virtual void Get_oeml(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) = 0;
    virtual void Get_otsk(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) = 0;
    virtual void Get_onot(const QString& index, const QString& second, qint16 fileNumber, const QString& pagePath) = 0;

    // Calendar views; the date is month/day/year.
    virtual void Get_ocal(const QString& view, const QString& date, qint16 fileNumber, const QString& pagePath) = 0;

    // Adding items under the PIN code.
    virtual void add_tsk(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                         const QString& pagePath, const QString& pin) = 0;
    virtual void addnot(const RequestContext& request, const QString& title, const QString& text, qint16 fileNumber,
                        const QString& pagePath, const QString& pin) = 0;
    virtual void add_cal(const RequestContext& request, const QString& title, const QString& date, qint16 fileNumber,
                         const QString& pagePath, const QString& time, const QString& duration,
                         const QString& reminder, const QString& pin) = 0;
    virtual void add_con(const RequestContext& request, const QString& name, const QString& company, qint16 fileNumber,
                         const QString& pagePath, const QString& email, const QString& home, const QString& business,
                         const QString& pager, const QString& pin) = 0;

    // The launch center.
    virtual void get_comd(const RequestContext& request, const QString& commandNumber, qint16 fileNumber,
                          const QString& pagePath, const QString& pin, const QString& parameter) = 0;

    // The mailbox reader: the list, or one mail at a position.
    virtual void get_pop3(const RequestContext& request, const QString& server, const QString& user,
                          const QString& password, qint16 fileNumber, const QString& pagePath,
                          const QString& account) = 0;
    virtual void get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                               const QString& password, qint16 fileNumber, const QString& pagePath,
                               const QString& account, const QString& position) = 0;
};
