#pragma once

#include <QByteArray>

class QProcess;
class QTcpSocket;

// A phone's socket to a server that a test started as a program.

// Connects the socket to `port` of 127.0.0.1, trying again (at most 100
// times, 100 ms each) while the program runs: whether it connected.
bool connectWhileRunning(QTcpSocket& phone, const QProcess& program, int port);

// What the server sent until it closed the connection, waiting at most 10 seconds.
struct AnswerUntilClosed
{
    QByteArray bytes;
    bool closed = false;
};
AnswerUntilClosed readUntilClosed(QTcpSocket& phone);
