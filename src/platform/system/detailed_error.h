#pragma once

#include <QString>

#include <stdexcept>

// A failure whose full text (what(), for the event log) names files of the
// PC, and whose short text is all that a phone is told: the reason, never
// the server's paths.
class DetailedError : public std::runtime_error
{
public:
    DetailedError(const QString& logged, const QString& shown)
        : std::runtime_error(logged.toStdString()), m_shown(shown)
    {
    }
    QString shown() const { return m_shown; }

private:
    QString m_shown;
};
