#pragma once

#include <QByteArray>
#include <QString>

// The name of an IMAP folder as the server takes it: modified UTF-7
// (RFC 3501 5.1.3). Printable ASCII stands for itself ("&" as "&-"); every
// run of other characters is "&", its UTF-16 in base64 with "," for "/" and
// no padding, and "-".
QByteArray ImapFolderName(const QString& name);
