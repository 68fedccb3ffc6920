#include "platform/file_table.h"

#include <QFile>

#include <map>
#include <stdexcept>

namespace {

std::map<qint16, std::unique_ptr<QFile>>& files()
{
    static std::map<qint16, std::unique_ptr<QFile>> table;
    return table;
}

qint16 freeNumber()
{
    for (qint16 number = 1; number < 32767; ++number) {
        if (!files().count(number))
            return number;
    }
    return 0;
}

} // namespace

namespace FileTable {

qint16 open(const QString& path, Mode mode)
{
    const qint16 number = freeNumber();
    if (number == 0)
        return 0;
    auto file = std::make_unique<QFile>(path);
    const QIODevice::OpenMode how = mode == Mode::Read       ? QIODevice::ReadOnly
                                    : mode == Mode::WriteNew ? QIODevice::WriteOnly | QIODevice::Truncate
                                                             : QIODevice::Append;
    if (!file->open(how))
        return 0;
    files()[number] = std::move(file);
    return number;
}

QFile* file(qint16 number)
{
    const auto found = files().find(number);
    return found == files().end() ? nullptr : found->second.get();
}

void close(qint16 number)
{
    files().erase(number);
}

void writeLine(qint16 number, const QByteArray& line)
{
    QFile* target = file(number);
    if (!target)
        throw std::runtime_error("Bad file name or number");
    if (target->write(line) != line.size() || target->write("\r\n", 2) != 2)
        throw std::runtime_error("File write error: " + target->errorString().toStdString());
}

void writeLine(qint16 number, const QString& line)
{
    writeLine(number, line.toUtf8());
}

int openCount()
{
    return int(files().size());
}

} // namespace FileTable
