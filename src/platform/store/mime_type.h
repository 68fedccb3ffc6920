#pragma once

#include <QByteArray>
#include <QMap>

// A Content-Type value as mail programs write it: "type/subtype" and its
// parameters, also in the forms of RFC 2231 (name*=charset'language'value
// with %XX escapes, continuations name*0, name*1*, ...) and quoted where
// RFC 2231 forbids it (as some mailers write them). KMime takes such a value
// for no Content-Type at all, so that a multipart mail shows its MIME source.
class MimeType
{
public:
    // An empty or unreadable value is the default type (text/plain, or
    // message/rfc822 for the parts of a digest).
    static MimeType parse(const QByteArray& value, const QByteArray& defaultType);

    // "text/plain", lower case.
    QByteArray name() const { return m_name; }
    bool isMultipart() const { return m_name.startsWith("multipart/"); }
    bool isText() const { return m_name.startsWith("text/"); }
    bool isMessage() const { return m_name == "message/rfc822"; }
    // A parameter by its name (any case), its value decoded; empty when absent.
    QByteArray parameter(const QByteArray& name) const { return m_parameters.value(name.toLower()); }

private:
    QByteArray m_name;
    QMap<QByteArray, QByteArray> m_parameters;
};
