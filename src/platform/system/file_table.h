#pragma once

#include <QByteArray>
#include <QString>

// Open files by number, so that a client slot and the routines writing its
// page file share one handle: a number names one open file until it is closed.
// The lines of a file are gathered and written in few calls; what a closed
// file holds is kept in FileContents while it is small.
namespace FileTable {

// Every file of the table is written anew (a page file, the not-supported card).
enum class Mode
{
    WriteNew
};

// A file of the table, written unbuffered by the table itself. While the file
// is small, `written` holds all of it (the copy for FileContents), `flushed`
// of it being in the file already.
struct OpenFile
{
    int descriptor = -1;
    QString path;
    QByteArray written;
    int flushed = 0;
    bool keepsCopy = true;
    int error = 0;
};

// 0 when the file could not be opened.
qint16 open(const QString& path, Mode mode);
// The open file of a number, or nullptr.
const OpenFile* file(qint16 number);
void close(qint16 number);
// Writes one line ended by CR LF; throws std::runtime_error when the number is
// not open or a write of the gathered lines fails.
void writeLine(qint16 number, const char* bytes, int size);
void writeLine(qint16 number, const QByteArray& line);
void writeLine(qint16 number, const QString& line);
// How many files are open (for leak checks).
int openCount();

} // namespace FileTable
