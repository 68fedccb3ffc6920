#pragma once

#include <QByteArray>

#include <vector>

// The content lines of iCalendar and vCard files (NAME;PARAMETERS:VALUE),
// unfolded: what the store looks at in a file's text before the calendar or
// vCard reader gets it.
namespace ContentLines {

struct Property
{
    QByteArray line;       // the whole unfolded line, without its line end
    QByteArray name;       // upper case
    QByteArray parameters; // as written between the name and the value (";TZID=...")
    QByteArray value;
};

std::vector<Property> properties(const QByteArray& file);
// Where a line's value begins: at its first ":" outside quotes; -1 when it has none.
int valueStart(const QByteArray& line);
// The value of a parameter (TZID, VALUE), without quotes; empty when it is not given.
QByteArray parameter(const Property& property, const QByteArray& name);

} // namespace ContentLines
