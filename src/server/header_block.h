#pragma once

#include <QByteArray>
#include <QString>

// The status line and headers of an answer: its type (`utf8` names the
// charset of a deck built for the request), no caching, its length, and
// "Connection: close", since every connection carries one request.
QByteArray headerBlock(const char* statusLine, const QString& type, bool utf8, qint64 length);
