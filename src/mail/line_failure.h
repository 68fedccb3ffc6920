#pragma once

#include <QString>

// Why the client connection can bring no reply (any more), and so why its
// dialogue is over: the connection could not be made or it ended, an answer
// did not come in time, or the program is ending. The mail routines name it
// on the card and in the log after the server's name ("The mail server
// mail.example.org:110 refused the connection").
struct LineFailure
{
    enum Kind
    {
        None,
        // The server setting names no host or port a connection can go to.
        Setting,
        // The connection could not be made, or it ended early.
        Connection,
        // The server's certificate was refused (expired, wrong host, unknown authority).
        Certificate,
        // An answer did not come within the limit.
        Silence,
        // The program is ending.
        Ending,
    };

    Kind kind = None;
    // What happened, to follow the server's name: "refused the connection".
    QString text;

    explicit operator bool() const { return kind != None; }
    // Trying again cannot help before the settings change.
    bool lasting() const { return kind == Setting || kind == Certificate; }

    static LineFailure invalidTarget();
    // A connection attempt that failed with a socket error number.
    static LineFailure connectError(int error);
    static LineFailure timedOut(int seconds);
    static LineFailure closed();
    static LineFailure noAnswer(int seconds);
    static LineFailure programEnding();
    // A read or a write on the connection failed with a socket error number.
    static LineFailure broken(int error);
    // TLS did not come up: the certificate was refused, or the handshake failed.
    static LineFailure secureConnection(const QString& error, bool certificateRefused);
};
