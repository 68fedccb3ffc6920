#include "server/route_table.h"

namespace {

// Whether the path holds the route's name (ASCII) from `from` on, compared
// character by character: every request is held against every route.
bool hasNameAt(const QString& path, int from, const char* name)
{
    const QChar* at = path.constData() + from;
    const int room = path.size() - from;
    for (int i = 0; name[i] != '\0'; ++i) {
        if (i >= room || at[i].unicode() != uchar(name[i]))
            return false;
    }
    return true;
}

// "/" + a slot index + ".tmp" from `from` on, to the end of the path.
bool isPageFileEnding(const QString& path, int from)
{
    int at = from;
    while (at < path.size() && path.at(at) >= QLatin1Char('0') && path.at(at) <= QLatin1Char('9'))
        ++at;
    return at > from && path.midRef(at) == QLatin1String(".tmp");
}

} // namespace

void RouteTable::checkRoutines() const
{
    for (const Route& route : *this) {
        if ((route.hasCard && !route.card) || (route.hasHandler && !route.handler) ||
            (route.hasSearch && !route.search))
            qFatal("The route %s names a routine that is not there", route.name);
    }
}

const Route* RouteTable::matchGet(QString& path) const
{
    if (const Route* route = matchPost(path))
        return route;
    for (const Route& route : *this) {
        if (hasNameAt(path, 0, route.name)) {
            path.prepend(QLatin1Char('/'));
            return &route;
        }
    }
    return nullptr;
}

const Route* RouteTable::matchPost(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    for (const Route& route : *this) {
        if (hasNameAt(path, 1, route.name))
            return &route;
    }
    return nullptr;
}

bool RouteTable::namesPageFile(const QString& path) const
{
    if (!path.endsWith(QLatin1String(".tmp")))
        return false;
    QString folded = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    for (int before = -1; before != folded.size();) {
        before = folded.size();
        folded.replace(QLatin1String("//"), QLatin1String("/"));
        folded.replace(QLatin1String("/./"), QLatin1String("/"));
    }
    for (const Route& route : *this) {
        if (hasNameAt(folded, 1, route.name) && isPageFileEnding(folded, 1 + int(qstrlen(route.name))))
            return true;
    }
    return false;
}
