#include "wml/page_file.h"

#include "platform/system/file_table.h"
#include "wml/wml_framing.h"

#include <stdexcept>

qint16 PageFile::open(const QString& path)
{
    return FileTable::open(path, FileTable::Mode::WriteNew);
}

PageFile::PageFile(const QString& path) : m_number(open(path))
{
    if (m_number == 0)
        throw std::runtime_error("Path/File access error: " + path.toStdString());
}

PageFile::~PageFile()
{
    close();
}

void PageFile::writeLine(const QString& line) const
{
    FileTable::writeLine(m_number, line);
}

void PageFile::writePrologue() const
{
    Wml::writePrologue(m_number);
}

void PageFile::finish(const QString& backTarget)
{
    footer_standard(m_number, backTarget);
    m_number = 0;
}

void PageFile::writeAnswer(const Wml::AnswerCard& card)
{
    Wml::writeAnswerCard(m_number, card);
    m_number = 0;
}

void PageFile::close()
{
    if (m_number != 0)
        FileTable::close(m_number);
    m_number = 0;
}
