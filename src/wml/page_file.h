#pragma once

#include <QString>

namespace Wml {
struct AnswerCard;
}

// A page file that a routine creates for its deck. The file table numbers it
// on creation; an error thrown while the deck is written leaves the file
// closed with the lines written so far.
class PageFile
{
public:
    // Creates (or empties) the file and numbers it; 0 when it cannot be created.
    static qint16 open(const QString& path);

    // Creates the file as open does; throws std::runtime_error when it cannot.
    explicit PageFile(const QString& path);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    qint16 number() const { return m_number; }
    void writeLine(const QString& line) const;
    // The two prologue lines and "<wml>", for the cards that open their deck themselves.
    void writePrologue() const;
    // footer_standard with the back target: links, end of card and deck, file closed.
    void finish(const QString& backTarget);
    // The whole deck of a short answer (Wml::writeAnswerCard), file closed.
    void writeAnswer(const Wml::AnswerCard& card);
    // Closes the file after the deck's last line.
    void close();

private:
    qint16 m_number = 0;
};
