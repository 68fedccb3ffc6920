#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The record of one phone connection, indexed like the server socket array.
struct ClientSlot
{
    enum State : qint16 { Idle = 0, HeaderReadyFile = 1, HeaderReadyNoFile = 2, SendingFile = 3, ErrorText = 4 };

    qint32 Position = 0;
    qint16 FileNumber = 0;
    qint16 RequestState = Idle;
    QByteArray HeaderBlock;
    QString RequestPath;
    bool Receiving = false;
    QByteArray RequestText;
    QByteArray AcceptTypes;
    // Changes with every accepted connection: a routine that let events run
    // goes on with its slot only while the serial is unchanged.
    quint32 Serial = 0;
};

using ClientSlotTable = std::vector<ClientSlot>;

// Clears everything of a slot but AcceptTypes and Serial.
void ResetClientSlot(ClientSlotTable& slots, int index);
