#pragma once

#include <QByteArray>

#include <vector>

// The content lines of an iCalendar file, unfolded: what the store looks at
// in a file's text before the calendar reader gets it.
namespace CalendarLines {

struct Property
{
    QByteArray line;       // the whole unfolded line, without its line end
    QByteArray name;       // upper case
    QByteArray parameters; // as written between the name and the value (";TZID=...")
    QByteArray value;
};

std::vector<Property> properties(const QByteArray& file);
// The value of a parameter (TZID, VALUE), without quotes; empty when it is not given.
QByteArray parameter(const Property& property, const QByteArray& name);

} // namespace CalendarLines
