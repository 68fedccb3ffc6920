#pragma once

#include <QByteArray>
#include <QString>

// The sender a mailbox card shows for a From header (its raw value): the
// address of its first mailbox as written, its quotes kept and its comments
// and folding blanks dropped ("Big Bug bb"@bug.com stays so); an empty
// address ("<>", as bounces have it) as the display name with " <>"; a value
// that holds no address as it is. Read here, since KMime joins a quoted
// local part without its quotes and blanks. Raw 8-bit bytes are read as the
// mail's headers are (MailMessageFormat::headerText).
namespace SenderText {

QString fromHeader(const QByteArray& rawFrom, const QByteArray& textCharset);

} // namespace SenderText
