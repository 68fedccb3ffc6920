#pragma once

#include <QString>

// The socket layer's own trace, shared by every element of one socket array
// and set on its element 0. It records calls and their results, never the
// bytes of a request or an answer.
class SocketTrace
{
public:
    enum Level
    {
        AllCalls = 0,
        ErrorCalls = 1,
        WarningCalls = 2,
        Verbose = 4
    };
    enum Kind
    {
        Call,
        Warning,
        Error
    };

    void setLevel(int level) { m_level = level; }
    void setFile(const QString& file) { m_file = file; }
    void setEnabled(bool on) { m_enabled = on; }
    int level() const { return m_level; }
    QString file() const { return m_file; }
    bool enabled() const { return m_enabled; }

    // Whether a line of this kind would be written: callers that form a line
    // of their own for every call ask first.
    bool wants(Kind kind) const
    {
        return m_enabled && !m_file.isEmpty() && !(m_level == ErrorCalls && kind != Error) &&
               !(m_level == WarningCalls && kind == Call);
    }
    // Appends one line when tracing is on and the level takes this kind.
    void record(Kind kind, int index, const QString& text) const;

private:
    int m_level = AllCalls;
    QString m_file;
    bool m_enabled = false;
};
