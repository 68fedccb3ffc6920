#include "platform/file_table.h"

#include "platform/file_contents.h"

#include <QFile>

#include <sys/stat.h>

#include <map>
#include <stdexcept>

namespace {

// A file of the table; a file written anew keeps a copy of what was written,
// for FileContents once it is closed.
struct OpenFile
{
    std::unique_ptr<QFile> file;
    bool keepsCopy = false;
    QByteArray written;
};

std::map<qint16, OpenFile>& files()
{
    static std::map<qint16, OpenFile> table;
    return table;
}

void keepWrittenCopy(OpenFile& open)
{
    struct stat info
    {
    };
    if (!open.keepsCopy || !open.file->flush() || ::fstat(open.file->handle(), &info) != 0)
        return;
    FileContents::shared().keepWritten(open.file->fileName(), FileIdentity::of(info), open.written);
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
    files()[number] = OpenFile{std::move(file), mode == Mode::WriteNew, {}};
    return number;
}

QFile* file(qint16 number)
{
    const auto found = files().find(number);
    return found == files().end() ? nullptr : found->second.file.get();
}

void close(qint16 number)
{
    const auto found = files().find(number);
    if (found == files().end())
        return;
    keepWrittenCopy(found->second);
    files().erase(found);
}

void writeLine(qint16 number, const QByteArray& line)
{
    const auto found = files().find(number);
    if (found == files().end())
        throw std::runtime_error("Bad file name or number");
    OpenFile& open = found->second;
    if (open.file->write(line) != line.size() || open.file->write("\r\n", 2) != 2)
        throw std::runtime_error("File write error: " + open.file->errorString().toStdString());
    if (!open.keepsCopy)
        return;
    open.written += line;
    open.written += "\r\n";
    if (open.written.size() > FileContents::largestFile) {
        open.keepsCopy = false;
        open.written.clear();
    }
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
