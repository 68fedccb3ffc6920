#include "server/answer_file.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

AnswerFile::AnswerFile(int descriptor, qint64 length, const QByteArray& bytes)
    : m_descriptor(descriptor), m_length(length), m_bytes(bytes)
{
}

std::shared_ptr<AnswerFile> AnswerFile::ofDescriptor(int descriptor, qint64 length)
{
    return std::shared_ptr<AnswerFile>(new AnswerFile(descriptor, length, {}));
}

std::shared_ptr<AnswerFile> AnswerFile::ofBytes(const QByteArray& bytes)
{
    return std::shared_ptr<AnswerFile>(new AnswerFile(-1, bytes.size(), bytes));
}

AnswerFile::~AnswerFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool AnswerFile::read(qint64 offset, qint64 count, char* into) const
{
    if (m_descriptor < 0) {
        std::memcpy(into, m_bytes.constData() + offset, size_t(count));
        return true;
    }
    while (count > 0) {
        const ssize_t got = ::pread(m_descriptor, into, size_t(count), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        into += got;
        offset += got;
        count -= got;
    }
    return true;
}
