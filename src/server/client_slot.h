#pragma once

#include "server/http_request.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AnswerFile;

// The record of one phone connection, indexed like the server socket array.
struct ClientSlot
{
    enum State : qint16
    {
        Idle = 0,
        HeaderReadyFile = 1,
        HeaderReadyNoFile = 2,
        SendingFile = 3,
        ErrorText = 4
    };

    // Next byte of the file to send (1-based), or characters of a text already written.
    qint64 Position = 0;
    qint16 FileNumber = 0;
    qint16 RequestState = Idle;
    QByteArray HeaderBlock;
    // Relative to the page directory, or the full path of the displayed image.
    // A phone's path holds the bytes it sent, one character each.
    QString RequestPath;
    bool Receiving = false;
    QByteArray RequestText;
    // What RequestText holds of the request so far, read as its bytes arrive.
    HttpRequestReader Reader;
    QByteArray AcceptTypes;
    // Changes with every accepted connection and is 0 while the slot holds
    // none: a routine that let events run goes on with its slot only while
    // the serial is unchanged (PhoneConnections::servesConnection).
    quint32 Serial = 0;
    // RequestPath is the full path of the displayed image, not a phone path.
    bool DisplayedImage = false;
    // Full path of the page file made for this request; deleted once it is
    // sent or the connection drops, never a static file.
    QString PageFile;
    // The file of the answer, opened once for the path in AnswerOpenedFor
    // before its header block is built; the system's reason when it is not available.
    std::shared_ptr<AnswerFile> Answer;
    int AnswerError = 0;
    QString AnswerOpenedFor;
    // The request was handed to the dispatcher (or refused): later data is read and dropped.
    bool Dispatched = false;
    // The connection counts against the limit of phones (ActiveClients):
    // from when its request is complete until it ends.
    bool Counted = false;
    // "100 Continue" went out, so that the client sends its body.
    bool ContinueSent = false;
    // A refused request's answer is out and the sending side shut: what the
    // phone still sends is read and dropped until it closes, so that the
    // close does not destroy the answer on its way.
    bool Draining = false;
    // Since when the connection waits for the phone (its request, or room to
    // write), in milliseconds since 1970 on the program's clock; empty while
    // the server itself works on the request. The request counts from the
    // connection, not from its latest piece.
    std::optional<qint64> WaitingSince;
    // Since the answer first waited for room to write, and how long the phone
    // may take for the whole of it.
    std::optional<qint64> AnswerSince;
    qint64 AnswerSeconds = 0;

    // A HEAD request: its answer is the header block alone.
    bool headOnly() const { return Reader.request().method == HttpRequest::Method::Head; }
    // The answer's header block is ready: its file follows (state 1), or it
    // goes alone (state 2); nothing of it is written yet.
    void headerBlockReady(QByteArray block, bool withFile)
    {
        HeaderBlock = std::move(block);
        RequestState = withFile ? HeaderReadyFile : HeaderReadyNoFile;
        Position = 0;
    }
};

using ClientSlotTable = std::vector<ClientSlot>;

// Clears everything of a slot but AcceptTypes; the slot then serves no
// connection (Serial 0) until the next one is accepted into it.
void ResetClientSlot(ClientSlotTable& slots, int index);
