#pragma once

#include <QString>

// The card builders and page handlers that the dispatcher calls for the
// dynamic routes. Each writes one deck into the route's page file for the
// slot; a builder that fails answers a whole error card in its place, and one
// whose page file cannot be made leaves none, and the answer is a 404.
//
// A handler receives the page file name ("/ocal2.tmp"), replaces it by the
// full page path, and returns true when it has already dealt with the
// connection (the dispatcher then stops at once).
class PageBuilders
{
public:
    virtual ~PageBuilders() = default;

    virtual void Get_oabt_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_comd_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_pop3_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_acal_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_atsk_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_acon_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_anot_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_ocal_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_otsk_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_onot_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_ocon_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_oeml_main(qint16 index, const QString& pageFile) = 0;
    virtual void Get_ocon_mainB(qint16 index, const QString& pageFile, const QString& parameters) = 0;

    virtual bool ServeLaunchCommand(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeMailbox(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeAddMeeting(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeAddTask(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeAddContact(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeAddNote(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeCalendar(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeTaskDetail(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeNoteDetail(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeContactDetail(qint16 index, QString& pageFile, const QString& query) = 0;
    virtual bool ServeMailDetail(qint16 index, QString& pageFile, const QString& query) = 0;
};
