#include "smtp_recorder.h"

#include "test_support.h"

#include <QDir>
#include <QFile>

SmtpRecorder::SmtpRecorder() : port(freeLocalPort()) {}

QString SmtpRecorder::start()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return QStringLiteral("the SMTP server peer is missing: install python3-aiosmtpd");
    const QString script =
        qEnvironmentVariable("QUILLMOOR_SOURCE_DIR") + QStringLiteral("/tests/common/smtp_recorder.py");
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{script, QString::number(port), m_folder.path(), QStringLiteral("--address"), host}
                        << options);
    QByteArray output;
    for (int attempt = 0; attempt < 100 && !output.contains("ready"); ++attempt) {
        if (!m_process.waitForReadyRead(100) && m_process.state() == QProcess::NotRunning)
            break;
        output += m_process.readAllStandardOutput();
    }
    if (output.contains("ready"))
        return QString();
    return QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
}

void SmtpRecorder::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.stop();
}

QByteArrayList SmtpRecorder::commands() const
{
    QFile log(m_folder.filePath(QStringLiteral("commands.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList lines = log.readAll().split('\n');
    lines.removeLast();
    return lines;
}

QByteArrayList SmtpRecorder::messages() const
{
    QByteArrayList all;
    const QDir folder(m_folder.path());
    for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        all << file.readAll();
    }
    return all;
}

void SmtpRecorder::setRules(const QByteArrayList& rules) const
{
    QFile file(m_folder.filePath(QStringLiteral("rules")));
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& rule : rules)
        file.write(rule + '\n');
}

QByteArray withoutMessageId(const QByteArray& message)
{
    QByteArray bytes = message;
    const int start = bytes.indexOf("\r\nMessage-ID: ");
    if (start >= 0)
        bytes.remove(start + 2, bytes.indexOf("\r\n", start + 2) - start);
    return bytes;
}
