#include "platform/system/file_table.h"

#include "platform/system/file_contents.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <stdexcept>

namespace {

// Lines are written out once this much has gathered, and at the close.
constexpr int gatherBytes = 16 * 1024;

// A file of the table, opened unbuffered: the table gathers its lines itself.
// While the file is small, `written` holds all of it (the copy for
// FileContents), `flushed` of it being in the file already.
struct OpenFile
{
    std::unique_ptr<QFile> file;
    QString path;
    QByteArray written;
    int flushed = 0;
    bool keepsCopy = true;
};

std::map<qint16, OpenFile>& files()
{
    static std::map<qint16, OpenFile> table;
    return table;
}

bool writeOut(OpenFile& open)
{
    const qint64 count = open.written.size() - open.flushed;
    if (count > 0 && open.file->write(open.written.constData() + open.flushed, count) != count)
        return false;
    if (open.keepsCopy) {
        open.flushed = open.written.size();
    } else {
        open.written.clear();
        open.flushed = 0;
    }
    return true;
}

void keepWrittenCopy(OpenFile& open)
{
    struct stat info
    {
    };
    if (open.keepsCopy && ::fstat(open.file->handle(), &info) == 0)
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

} // namespace

namespace FileTable {

qint16 open(const QString& path, Mode)
{
    const qint16 number = freeNumber();
    if (number == 0)
        return 0;
    // Opened here and handed to QFile, which would otherwise stat the file it has just created.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return 0;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return 0;
    }
    OpenFile& opened = files()[number];
    opened = OpenFile{std::move(file), path, {}, 0, true};
    // Room for a deck of a few lines without growing it line by line.
    opened.written.reserve(4096);
    return number;
}

QFile* file(qint16 number)
{
    const auto found = files().find(number);
    return found == files().end() ? nullptr : found->second.file.get();
}

// A failure to write the last lines is not reported (a deck cut short); its copy is not kept.
void close(qint16 number)
{
    const auto found = files().find(number);
    if (found == files().end())
        return;
    if (writeOut(found->second))
        keepWrittenCopy(found->second);
    files().erase(found);
}

void writeLine(qint16 number, const QByteArray& line)
{
    const auto found = files().find(number);
    if (found == files().end())
        throw std::runtime_error("Bad file name or number");
    OpenFile& open = found->second;
    open.written += line;
    open.written += "\r\n";
    if (open.keepsCopy && open.written.size() > FileContents::largestFile) {
        open.keepsCopy = false;
        open.written.remove(0, open.flushed);
        open.flushed = 0;
    }
    if (open.written.size() - open.flushed >= gatherBytes && !writeOut(open))
        throw std::runtime_error("File write error: " + open.file->errorString().toStdString());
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
