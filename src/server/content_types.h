#pragma once

#include <QByteArray>
#include <QString>

inline const QString wmlContentType = QStringLiteral("text/vnd.wap.wml");

// The content type of a path by the text after its last "." (the whole path
// without one), compared with exact case.
QString contentTypeOfPath(const QString& path);
// Whether a phone's Accept header takes a content type: the type named in
// it, "*/*" or the type's "major/*", or the header exactly "text/html".
bool acceptsContentType(const QByteArray& acceptTypes, const QString& type);
