#pragma once

#include <QByteArray>
#include <QString>

// The text of what a phone sends. Its bytes name no character set: our decks
// go out as UTF-8, so phones answer in UTF-8, and older ones in their
// Windows-1252 code page. Each piece between "&" (one value of a form) is
// read on its own, as UTF-8 when it is valid UTF-8, else as Windows-1252, so
// that one value typed in the other set does not garble the rest.
namespace RequestText {

// The bytes as they came, percent escapes kept: the log lines, and the
// queries of the routes that read their values undecoded.
QString asSent(const QByteArray& bytes);

// The bytes with their percent escapes resolved first (converthexa: after
// the first "?", or everywhere when there is none), then read as above:
// the values of the adding forms, the launch parameter, the mailbox account
// and the contact search, whether sent in a path or posted.
QString decoded(const QByteArray& bytes);

} // namespace RequestText
