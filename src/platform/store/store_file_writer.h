#pragma once

#include <QByteArray>
#include <QString>

namespace StoreFileWriter {

// Writes a file of the store atomically (a temporary file in the same folder,
// then a rename), so an interrupted write leaves either no file or a whole
// one. Returns the file's path; throws std::runtime_error naming the file
// when it cannot be written.
QString write(const QString& folder, const QString& fileName, const QByteArray& contents);

} // namespace StoreFileWriter
