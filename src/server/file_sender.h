#pragma once

#include <QByteArray>
#include <QString>

class EventLog;
class PhoneConnections;
class ServerControlsModel;

// Streams the header block and the file of the slot's answer in chunks, the
// header block in front of the first; pauses while the socket is full and
// resumes on the ready-to-write event; deletes a page file once it is sent
// and ends the connection after its one answer.
class FileSender
{
public:
    FileSender(PhoneConnections& connections, EventLog& log, ServerControlsModel& controls);

    // Advances the slot's answer as far as the socket allows.
    void SendFileToClient(int index);
    // The socket takes data again after a would-block.
    void roomToWrite(int index);
    // Writes the text from the slot's Position on; the last count the socket
    // took, or -1 after a failure (a would-block resumes on ready-to-write).
    qint64 WriteString(int index, const QByteArray& text);

    // A page handler's request on a slot whose earlier answer already has
    // its header block: a file answer goes on to sending (state 1 to 3), one
    // without a file to its error text (state 2 to 4).
    void resumeEarlierAnswer(int index);
    // After the handler: the error text of state 4 goes out first; false
    // when it could not be written, and nothing more is sent.
    bool sendOwedErrorText(int index);

    // The error text of a request whose earlier answer found no file.
    static inline const QByteArray pageNotAvailableText = QByteArrayLiteral("Error 404: The Page is not available.");

private:
    void writeHeadersAlone(int index);
    void sendFile(int index);
    void fileFailed(int index, int errorNumber);
    qint64 writeText(int index, const QByteArray& text, bool final);
    void writeFailed(int index, qint64 answerSize, const QString& wouldBlock, const QString& inProgress);
    void finishAnswer(int index);

    PhoneConnections& m_connections;
    EventLog& m_log;
    ServerControlsModel& m_controls;
    // The header block and one chunk of the file, as they go out in one write.
    QByteArray m_chunk;
};
