// The value rules of the page handlers on any query: never a fault, always
// the number of values that fill a handler's named values, an account
// number that is one.
#include "fuzz_support.h"
#include "server/request_paths.h"
#include "wml/handler_values.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString query = QString::fromLatin1(reinterpret_cast<const char*>(data), int(size));
    using namespace HandlerValues;
    for (const QStringList& delimiters :
         {taskDelimiters(), meetingDelimiters(), contactDelimiters(), launchDelimiters()})
        requireThat(takeDelimitedValues(query, delimiters).size() == delimiters.size() + 1,
                    "a delimited form gave the wrong number of values");
    takeTextFormValues(query);
    takeMeetingValues(query);
    takeContactValues(query);
    requireThat(!query.isEmpty() || takeLaunchValues(query).commandNumber == QLatin1String("  "),
                "an empty query gave a command number");

    const DetailValues detail = takeIndexValues(query);
    requireThat(!query.isEmpty() || detail.index == QLatin1String("  "), "an empty query gave an index");
    const CalendarValues calendar = takeCalendarValues(query, 2026);
    requireThat(calendar.view.size() <= 2, "the calendar view is longer than its letter");
    requireThat(query.isEmpty() || calendar.date.endsWith(QLatin1String("/2026")), "the calendar date lost its year");

    const MailboxValues mailbox = takeMailboxValues(query);
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    requireThat(number.match(accountNumber(mailbox.account)).hasMatch(), "the account number is not a number");
    requireThat(number.match(accountNumber(query)).hasMatch(), "the account number is not a number");

    const QString letters = searchLetters(query);
    requireThat(query.contains(QLatin1String("caltp=")) || letters == QLatin1String("*"),
                "a search without caltp= is not every contact");
    const QString page = pageDirectoryFile(QStringLiteral("/site"), query);
    requireThat(page.startsWith(QLatin1String("/site/")), "the page path left the page directory text");
    return 0;
}
