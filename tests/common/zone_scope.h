#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The process's time zone (TZ) for as long as the scope lasts; Qt's local
// time follows it at once.
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray& zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        qputenv("TZ", m_previous);
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray m_previous;
};
