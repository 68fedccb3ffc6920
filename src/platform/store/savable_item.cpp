#include "platform/store/savable_item.h"

#include "platform/store/store_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <stdexcept>

void SavableItem::Save()
{
    if (m_targetFolder.isEmpty())
        throw std::logic_error("Only a new item can be saved");
    if (!QFileInfo(m_targetFolder).isDir())
        throw std::runtime_error(
            QStringLiteral("The store folder %1 does not exist").arg(m_targetFolder).toStdString());
    QString fileName = QFileInfo(m_savedFile).fileName();
    while (fileName.isEmpty()) {
        if (m_uid.isEmpty() || QFileInfo::exists(QDir(m_targetFolder).filePath(m_uid + fileSuffix())))
            m_uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        else
            fileName = m_uid + fileSuffix();
    }
    m_savedFile = StoreFileWriter::write(m_targetFolder, fileName, fileContents());
}
