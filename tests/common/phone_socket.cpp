#include "phone_socket.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

bool connectWhileRunning(QTcpSocket& phone, const QProcess& program, int port)
{
    for (int attempt = 0; attempt < 100 && program.state() != QProcess::NotRunning; ++attempt) {
        phone.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (phone.waitForConnected(100))
            return true;
        phone.abort();
        QTest::qWait(50);
    }
    return false;
}

AnswerUntilClosed readUntilClosed(QTcpSocket& phone)
{
    AnswerUntilClosed answer;
    answer.closed = QTest::qWaitFor(
        [&] {
            answer.bytes += phone.readAll();
            return phone.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    answer.bytes += phone.readAll();
    return answer;
}
