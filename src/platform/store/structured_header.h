#pragma once

#include <QByteArray>

#include <functional>

// The characters of a structured header value (RFC 5322, 3.2: addresses,
// Content-Type), each with the place it stands in: a quoted string, a comment
// (nested), or escaped by a backslash (a quoted pair, given without it).
namespace StructuredHeader {

struct Character
{
    char c;
    bool quoted;
    bool comment;
    bool escaped;
    // A quote mark or a parenthesis of a comment: syntax, not content.
    bool delimiter;

    // Content outside quoted strings and comments.
    bool plain() const { return !quoted && !comment && !escaped && !delimiter; }
};

void scan(const QByteArray& value, const std::function<void(const Character&)>& visit);

// The value as written without its comments and without the blanks outside
// its quoted strings (an address: quotes and quoted pairs kept).
QByteArray compacted(const QByteArray& value);
// The value with its comments, quote marks and escaping backslashes taken out.
QByteArray unquoted(const QByteArray& value);

} // namespace StructuredHeader
