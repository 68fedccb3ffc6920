#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The Debian package that cpack builds from this build, written into
// `folder`; its path, or empty with `report` saying why.
QString buildPackage(const QString& folder, QByteArray* report);

// The files of a package, as absolute paths below its root.
QStringList packageFiles(const QString& package);
