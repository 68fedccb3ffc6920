#pragma once

// The headless program as a user starts it, in a temporary folder with its
// own settings file and a page directory holding a small deck; it ends with
// the test. Phones are sockets of the test.
#include "child_process.h"
#include "phone_socket.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

class HeadlessProgram
{
public:
    static inline const QByteArray deck = "<?xml version=\"1.0\"?>\r\n<wml><card><p>Hi</p></card></wml>\r\n";

    HeadlessProgram()
    {
        port = freeLocalPort();
        QDir().mkpath(env.path(QStringLiteral("site")));
        QFile file(env.path(QStringLiteral("site/index.wml")));
        file.open(QIODevice::WriteOnly);
        file.write(deck);
        env.writeSettings("[Main]\r\nLocal_Port=" + QByteArray::number(port) +
                          "\r\nWAP_Directory=" + env.path(QStringLiteral("site/")).toUtf8() + "\r\n");
    }

    static QString binary() { return qEnvironmentVariable("QUILLMOOR_BIN_DIR") + QStringLiteral("/quillmoor_wap"); }
    QStringList arguments() const
    {
        QStringList all{QStringLiteral("--settings"),    env.settingsFile(),
                        QStringLiteral("--address"),     QStringLiteral("127.0.0.1"),
                        QStringLiteral("--max-clients"), QStringLiteral("999")};
        if (!windowed)
            all.prepend(QStringLiteral("--headless"));
        return all;
    }
    // Starts the program (through a wrapper such as prlimit when one is named)
    // and waits until it listens; false when it does not within 10 seconds.
    bool start(const QString& wrapper = QString(), const QStringList& wrapperArguments = {})
    {
        if (wrapper.isEmpty())
            process.start(binary(), arguments());
        else
            process.start(wrapper, wrapperArguments + QStringList{binary()} + arguments());
        QTcpSocket probe;
        return connectWhileRunning(probe, process, port);
    }
    // Ends the program as the service manager does; whether it ended of its own accord with status 0.
    bool terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // The answer of a phone asking for the deck (or another path), once the
    // server closes (at most 10 seconds).
    QByteArray askForDeck(const QByteArray& path = "/") const
    {
        QTcpSocket phone;
        phone.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!phone.waitForConnected(5000))
            return "no connection";
        phone.write("GET " + path + " HTTP/1.1\r\nAccept: text/vnd.wap.wml\r\n\r\n");
        const AnswerUntilClosed answer = readUntilClosed(phone);
        return answer.closed ? answer.bytes : "not closed: " + answer.bytes;
    }
    static QByteArray deckAnswer()
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/vnd.wap.wml\r\nCache-Control: no-cache, must-revalidate\r\n"
               "Pragma: no-cache\r\nContent-Length: " +
               QByteArray::number(deck.size()) + "\r\nConnection: close\r\n\r\n" + deck;
    }

    TestEnvironment env;
    int port = 0;
    // The windowed program (on the offscreen platform) in place of the headless one.
    bool windowed = false;
    ChildProcess process;
};
