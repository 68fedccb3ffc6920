#include "platform/store/store_file_writer.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace StoreFileWriter {

QString write(const QString& folder, const QString& fileName, const QByteArray& contents)
{
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    // A short write (a full disk, a size limit) is not always reported by
    // commit(), so the size on disk is checked before the file is put in place.
    const bool whole = file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush() &&
                       file.size() == contents.size();
    if (!whole)
        file.cancelWriting();
    if (!whole || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write the store file %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

} // namespace StoreFileWriter
