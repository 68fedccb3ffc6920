#include "platform/system/file_table.h"

#include "base/byte_text.h"
#include "base/descriptor_write.h"
#include "platform/system/file_contents.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <stdexcept>

namespace {

// Lines are written out once this much has gathered, and at the close.
constexpr int gatherBytes = 16 * 1024;

std::map<qint16, FileTable::OpenFile>& files()
{
    static std::map<qint16, FileTable::OpenFile> table;
    return table;
}

bool writeOut(FileTable::OpenFile& open)
{
    const qint64 count = open.written.size() - open.flushed;
    if (!writeAll(open.descriptor, open.written.constData() + open.flushed, count)) {
        open.error = errno;
        return false;
    }
    if (open.keepsCopy) {
        open.flushed = open.written.size();
    } else {
        open.written.clear();
        open.flushed = 0;
    }
    return true;
}

void keepWrittenCopy(const FileTable::OpenFile& open)
{
    struct stat info
    {
    };
    if (open.keepsCopy && ::fstat(open.descriptor, &info) == 0)
        FileContents::shared().keepWritten(open.path, FileIdentity::of(info), open.written);
}

qint16 freeNumber()
{
    for (qint16 number = 1; number < 32767; ++number) {
        if (!files().count(number))
            return number;
    }
    return 0;
}

// The open file of a number; throws when the number is not open.
FileTable::OpenFile& openFile(qint16 number)
{
    const auto found = files().find(number);
    if (found == files().end())
        throw std::runtime_error("Bad file name or number");
    return found->second;
}

// Ends the line just gathered, and writes out what has gathered once it is enough.
void endLine(FileTable::OpenFile& open)
{
    open.written += "\r\n";
    if (open.keepsCopy && open.written.size() > FileContents::largestFile) {
        open.keepsCopy = false;
        open.written.remove(0, open.flushed);
        open.flushed = 0;
    }
    if (open.written.size() - open.flushed >= gatherBytes && !writeOut(open))
        throw std::runtime_error(std::string("File write error: ") + std::strerror(open.error));
}

} // namespace

namespace FileTable {

qint16 open(const QString& path, Mode)
{
    const qint16 number = freeNumber();
    if (number == 0)
        return 0;
    // A plain descriptor: the table gathers the lines itself, and a file
    // object would stat and seek the file it has just created.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return 0;
    OpenFile& opened = files()[number];
    opened = OpenFile{descriptor, path, {}, 0, true, 0};
    // Room for a deck of a few lines without growing it line by line.
    opened.written.reserve(4096);
    return number;
}

const OpenFile* file(qint16 number)
{
    const auto found = files().find(number);
    return found == files().end() ? nullptr : &found->second;
}

// A failure to write the last lines is not reported (a deck cut short); its copy is not kept.
void close(qint16 number)
{
    const auto found = files().find(number);
    if (found == files().end())
        return;
    if (writeOut(found->second))
        keepWrittenCopy(found->second);
    ::close(found->second.descriptor);
    files().erase(found);
}

void writeLine(qint16 number, const char* bytes, int size)
{
    OpenFile& open = openFile(number);
    open.written.append(bytes, size);
    endLine(open);
}

void writeLine(qint16 number, const QByteArray& line)
{
    writeLine(number, line.constData(), line.size());
}

void writeLine(qint16 number, const QString& line)
{
    OpenFile& open = openFile(number);
    ByteText::appendUtf8(open.written, line);
    endLine(open);
}

int openCount()
{
    return int(files().size());
}

} // namespace FileTable
