#pragma once

#include "child_process.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A recording SMTP server (aiosmtpd, smtp_recorder.py) of the test's own on
// 127.0.0.1: the command lines it read and the messages it accepted, and
// rules that make it answer 451 once or hold its QUIT reply. stop() takes it
// down (its port then refuses connections) and start() brings it up again on
// the same port with what it recorded so far.
class SmtpRecorder
{
public:
    SmtpRecorder();

    // The reason when it did not start.
    QString start();
    void stop();

    // "host:port", as the SMTP server setting names it.
    QString address() const { return host + QLatin1Char(':') + QString::number(port); }
    QByteArrayList commands() const;
    // The accepted messages in their order, as received.
    QByteArrayList messages() const;
    // Replaces the rules (see smtp_recorder.py): "data-451-once", "hold-quit".
    void setRules(const QByteArrayList& rules) const;

    // Where it listens, and the options of smtp_recorder.py (--certificate,
    // --implicit-tls, --login ...): set before start().
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    QStringList options;

private:
    QTemporaryDir m_folder;
    ChildProcess m_process;
};

// A message (or a dialogue) with the line of its Message-ID, which differs
// with every mail, taken out.
QByteArray withoutMessageId(const QByteArray& bytes);
