#include "platform/store_file_writer.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace StoreFileWriter {

QString write(const QString& folder, const QString& fileName, const QByteArray& contents)
{
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write the store file %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

} // namespace StoreFileWriter
