#pragma once

#include <QByteArray>

#include <memory>

// The file of one answer, opened once: a descriptor that the sender reads
// chunk by chunk, or the file's bytes already held in memory.
class AnswerFile
{
public:
    static std::shared_ptr<AnswerFile> ofDescriptor(int descriptor, qint64 length);
    static std::shared_ptr<AnswerFile> ofBytes(const QByteArray& bytes);
    ~AnswerFile();
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;

    qint64 length() const { return m_length; }
    // Copies `count` bytes from `offset` on; false when the file gives fewer
    // (it shrank meanwhile) or fails, with the reason in errno.
    bool read(qint64 offset, qint64 count, char* into) const;

private:
    AnswerFile(int descriptor, qint64 length, const QByteArray& bytes);

    int m_descriptor;
    qint64 m_length;
    QByteArray m_bytes;
};
