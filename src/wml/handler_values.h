#pragma once

#include <QString>
#include <QStringList>

// How the page handlers cut the values of a request out of its query text.
// The values are taken by position between fixed delimiters; the first name
// ("caltp=" or "contp=") is skipped without being looked at. None of these
// rules fails on the shape of a query: a missing delimiter gives empty or
// shortened values.
namespace HandlerValues {

// The closing delimiters of each delimited form, in the order of its values.
QStringList taskDelimiters();
QStringList meetingDelimiters();
QStringList contactDelimiters();
QStringList launchDelimiters();

struct DetailValues
{
    QString index;
    QString second;
};

// The detail cards: the index is everything from position 7 on.
DetailValues takeIndexValues(const QString& query);

// The adding forms: one value per delimiter plus the last one. An empty
// query gives two blanks, one blank, then empty texts.
QStringList takeDelimitedValues(const QString& query, const QStringList& delimiters);

// The task and note forms: title, text, PIN.
struct TextFormValues
{
    QString title;
    QString text;
    QString pin;
};
TextFormValues takeTextFormValues(const QString& query);

struct MeetingValues
{
    QString title;
    // YYMMDD as typed.
    QString date;
    // HHMM as typed.
    QString time;
    QString duration;
    QString reminder;
    QString pin;
};
MeetingValues takeMeetingValues(const QString& query);

struct ContactValues
{
    QString name;
    QString company;
    QString email;
    QString home;
    QString business;
    QString pager;
    QString pin;
};
ContactValues takeContactValues(const QString& query);

struct LaunchValues
{
    QString commandNumber;
    QString parameter;
    QString pin;
};

// The launch center. An empty query gives two blanks as the command number
// and leaves the others empty.
LaunchValues takeLaunchValues(const QString& query);

struct CalendarValues
{
    QString view;
    QString date;
};

// The calendar: the view letter (empty when the phone left it empty) and
// month/day/year, the "/" of the date sent plain or as "%2F".
CalendarValues takeCalendarValues(const QString& query, int currentYear);

struct MailboxValues
{
    QString account;
    QString pin;
    QString position;
};

// The mailbox: account text, PIN and the position after "&poppos=".
MailboxValues takeMailboxValues(const QString& query);

// The leading decimal number of an account text, written without blanks or
// leading zeros ("01" gives "1", "x" gives "0", " -2" gives "-2").
QString accountNumber(const QString& accountText);

// The letters of a contact search: what follows the first "caltp=", or "*"
// (every contact) when the request carries none.
QString searchLetters(const QString& requestText);

} // namespace HandlerValues
