#include "paging/smtp_sender.h"

#include "mail/mail_server_address.h"
#include "server/http_date.h"

#include <KCodecs>

#include <QRegularExpression>

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");
constexpr int maxReplyLines = 100;

MailResult failed(const QString& why)
{
    return {MailResult::Failed, why};
}

// "host" or "host:port"; the port defaults to SMTP's.
bool splitServerName(const QString& text, QString& host, quint16& port)
{
    const MailServerAddress address = MailServerAddress::parse(text, QString::number(SmtpSender::defaultPort));
    bool number = false;
    const uint value = address.port.toUInt(&number);
    if (!number || value == 0 || value > 65535)
        return false;
    host = address.host;
    port = quint16(value);
    return !host.isEmpty() && !host.contains(QLatin1Char(' ')) && !host.contains(QLatin1Char(':'));
}

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return false;
    }
    return true;
}

// The body's lines, whatever their breaks (CR, LF or CR LF), joined by CR LF,
// every line that begins with "." given one more in front (transparency).
QByteArray wireBody(QByteArray text)
{
    text.replace("\r\n", "\n").replace('\r', '\n');
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith('.'))
            line.prepend('.');
    }
    return lines.join(crlf);
}

// Headers, the empty line, the body followed by CR LF, and the final ".".
// ASCII text goes as it is; other text as UTF-8, the subject as an encoded
// word and the body quoted-printable, so that no server mangles it.
QByteArray messageData(const MailMessage& mail, const QString& subject)
{
    QByteArray data = "Date:" + FormatHttpDate().toLatin1() + crlf;
    data += "From: " + mail.from.trimmed().toUtf8() + crlf;
    data += "To: " + mail.to.trimmed().toUtf8() + crlf;
    QByteArray body = mail.body.toLatin1();
    if (isAscii(subject) && isAscii(mail.body)) {
        data += "Subject: " + subject.toLatin1() + crlf;
    } else {
        data += "Subject: " + KCodecs::encodeRFC2047String(subject, "utf-8") + crlf;
        data += "MIME-Version: 1.0" + crlf;
        data += "Content-Type: text/plain; charset=utf-8" + crlf;
        data += "Content-Transfer-Encoding: quoted-printable" + crlf;
        body = KCodecs::quotedPrintableEncode(mail.body.toUtf8().replace("\r\n", "\n").replace('\r', '\n'), true);
    }
    return data + crlf + wireBody(body) + crlf + '.' + crlf;
}

} // namespace

MailResult SmtpSender::send(const MailMessage& mail)
{
    if (m_link.isBusy())
        return {MailResult::Busy, QStringLiteral("the mail connection is in use")};
    QString host;
    quint16 port = defaultPort;
    if (!splitServerName(mail.server, host, port))
        return failed(QStringLiteral("the SMTP server \"%1\" is not a host or host:port").arg(mail.server.trimmed()));
    if (!m_link.open(host, port)) {
        const QString why = m_link.errorText();
        m_link.close();
        return failed(QStringLiteral("cannot connect to %1:%2: %3").arg(host).arg(port).arg(why));
    }
    const MailResult result = converse(mail);
    m_link.close();
    return result;
}

MailResult SmtpSender::converse(const MailMessage& mail)
{
    QString failure;
    if (!expect('2', failure))
        return failed(failure);
    const QByteArray commands[] = {
        QByteArrayLiteral("helo Zorbel"),
        "mail from: <" + mail.from.trimmed().toUtf8() + '>',
        "rcpt to: <" + mail.to.trimmed().toUtf8() + '>',
        QByteArrayLiteral("data"),
    };
    for (const QByteArray& command : commands) {
        if (!write(command + crlf, failure) || !expect(command == "data" ? '3' : '2', failure))
            return failed(failure);
    }
    if (!write(messageData(mail, mail.subject.trimmed()), failure) || !expect('2', failure))
        return failed(failure);
    quit();
    return {MailResult::Sent, QString()};
}

bool SmtpSender::write(const QByteArray& bytes, QString& failure)
{
    if (m_link.write(bytes))
        return true;
    failure = QStringLiteral("the connection to the SMTP server failed: ") + m_link.errorText();
    return false;
}

std::optional<QByteArray> SmtpSender::readReply(QString& failure)
{
    static const QRegularExpression code(QStringLiteral("^[2-5][0-9][0-9]([ -]|$)"));
    for (int count = 0; count < maxReplyLines; ++count) {
        const std::optional<QByteArray> line = m_link.readLine();
        if (!line) {
            failure = QStringLiteral("no reply from the SMTP server: ") + m_link.errorText();
            return std::nullopt;
        }
        QByteArray text = *line;
        while (text.endsWith('\r'))
            text.chop(1);
        if (!code.match(QString::fromLatin1(text)).hasMatch()) {
            failure = QStringLiteral("the SMTP server answered: ") + QString::fromLatin1(text);
            return std::nullopt;
        }
        if (text.size() < 4 || text.at(3) != '-')
            return text;
    }
    failure = QStringLiteral("the SMTP server's reply does not end");
    return std::nullopt;
}

bool SmtpSender::expect(char replyClass, QString& failure)
{
    const std::optional<QByteArray> reply = readReply(failure);
    if (!reply)
        return false;
    if (reply->at(0) == replyClass)
        return true;
    failure = QStringLiteral("the SMTP server answered: ") + QString::fromLatin1(*reply);
    quit();
    return false;
}

void SmtpSender::quit()
{
    if (m_link.write("QUIT" + crlf))
        m_link.readLine();
}
