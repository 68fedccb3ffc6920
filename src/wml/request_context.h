#pragma once

#include <QString>

// Who asked: the slot, the connection's serial and the phone's address. A
// routine that lets events run goes on with its slot only while the serial
// is unchanged; PIN checks count wrong guesses per peer address.
struct RequestContext
{
    qint16 index = 0;
    quint32 serial = 0;
    QString peer;
};
