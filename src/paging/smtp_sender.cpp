#include "paging/smtp_sender.h"

#include "base/clock.h"
#include "base/http_date.h"
#include "mail/mail_server_address.h"

#include <KCodecs>
#include <KMime/Headers>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");
constexpr int maxReplyLines = 100;

MailResult failed(const QString& why)
{
    return {MailResult::Failed, why};
}

// A reply that ends the exchange; a 4xx reply is the server's own "try again later".
MailResult refusal(const QByteArray& reply)
{
    return {reply.startsWith('4') ? MailResult::TryLater : MailResult::Failed,
            QStringLiteral("the SMTP server answered: ") + QString::fromLatin1(reply)};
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

// The address part of a sender or recipient setting ("Pager <pager@example.org>"
// gives pager@example.org); a text that holds no address goes as it is.
QByteArray envelopeAddress(const QString& setting)
{
    KMime::Headers::To header;
    header.fromUnicodeString(setting.trimmed(), "utf-8");
    if (header.mailboxes().isEmpty())
        return setting.trimmed().toUtf8();
    return header.mailboxes().first().address();
}

// A From or To header keeps the whole setting; text beyond ASCII is encoded.
QByteArray addressHeader(const QString& setting)
{
    const QString text = setting.trimmed();
    if (isAscii(text))
        return text.toLatin1();
    KMime::Headers::To header;
    header.fromUnicodeString(text, "utf-8");
    return header.isEmpty() ? KCodecs::encodeRFC2047String(text, "utf-8") : header.as7BitString(false);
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

bool hasLongLine(const QByteArray& wire)
{
    for (const QByteArray& line : wire.split('\n')) {
        if (line.size() - (line.endsWith('\r') ? 1 : 0) > SmtpSender::maxLineOctets)
            return true;
    }
    return false;
}

// The domain of the sender's address for a Message-ID, else the machine's
// host name (a name of letters, digits, dots and hyphens either way).
QByteArray messageIdDomain(const QString& from)
{
    static const QRegularExpression domainName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    const QByteArray address = envelopeAddress(from);
    const QString domain = QString::fromUtf8(address.mid(address.lastIndexOf('@') + 1));
    if (address.contains('@') && domainName.match(domain).hasMatch())
        return domain.toLatin1();
    const QString host = QSysInfo::machineHostName();
    return domainName.match(host).hasMatch() ? host.toLatin1() : QByteArrayLiteral("localhost");
}

// "<time.random@domain>": unique for every mail (RFC 5322, 3.6.4).
QByteArray messageId(const QString& from)
{
    const QByteArray time = appClock().now().toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    QByteArray random(8, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 2);
    return '<' + time + '.' + random.toHex() + '@' + messageIdDomain(from) + '>';
}

// Headers, the empty line, the body followed by CR LF, and the final ".".
// ASCII text in short lines goes as it is; other text goes as UTF-8, the
// subject as an encoded word and the body quoted-printable with soft breaks,
// so that no server mangles it and no line exceeds what SMTP allows.
QByteArray messageData(const MailMessage& mail, const QString& subject)
{
    QByteArray data = "Date: " + FormatHttpDate().toLatin1() + crlf;
    data += "From: " + addressHeader(mail.from) + crlf;
    data += "To: " + addressHeader(mail.to) + crlf;
    const QByteArray subjectText =
        isAscii(subject) ? subject.toLatin1() : KCodecs::encodeRFC2047String(subject, "utf-8");
    data += "Subject: " + subjectText + crlf;
    data += "Message-ID: " + messageId(mail.from) + crlf;
    QByteArray body = wireBody(mail.body.toLatin1());
    if (!isAscii(mail.body) || hasLongLine(body)) {
        data += "MIME-Version: 1.0" + crlf;
        data += "Content-Type: text/plain; charset=utf-8" + crlf;
        data += "Content-Transfer-Encoding: quoted-printable" + crlf;
        body = wireBody(
            KCodecs::quotedPrintableEncode(mail.body.toUtf8().replace("\r\n", "\n").replace('\r', '\n'), true));
    }
    return data + crlf + body + crlf + '.' + crlf;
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
    m_server = host + QLatin1Char(':') + QString::number(port);
    m_port = port;
    if (!m_link.open(host, port, port == tlsPort))
        return {MailResult::Busy, m_link.errorText()};
    const MailResult result = converse(mail);
    m_link.close();
    return result;
}

MailResult SmtpSender::converse(const MailMessage& mail)
{
    MailResult failure;
    if (!expect('2', failure))
        return failure;
    m_link.noteGreeting();
    if (!prepare(mail, failure))
        return failure;
    const QByteArray commands[] = {
        "mail from: <" + envelopeAddress(mail.from) + '>',
        "rcpt to: <" + envelopeAddress(mail.to) + '>',
        QByteArrayLiteral("data"),
    };
    for (const QByteArray& command : commands) {
        if (!write(command + crlf, failure) || !expect(command == "data" ? '3' : '2', failure))
            return failure;
    }
    if (!write(messageData(mail, mail.subject.trimmed()), failure) || !expect('2', failure))
        return failure;
    quit();
    return {MailResult::Sent, QString()};
}

bool SmtpSender::prepare(const MailMessage& mail, MailResult& failure)
{
    const bool withLogin = !mail.user.isEmpty();
    if (m_port == defaultPort && !withLogin)
        return write("helo Zorbel" + crlf, failure) && expect('2', failure);
    Offer offer;
    if (!greet(offer, failure))
        return false;
    if (offer.startTls && !m_link.isEncrypted()) {
        if (!write("STARTTLS" + crlf, failure) || !expect('2', failure))
            return false;
        if (!m_link.startTls()) {
            failure = linkFailure();
            return false;
        }
        if (!greet(offer, failure))
            return false;
    }
    if (!withLogin)
        return true;
    if (!m_link.isEncrypted()) {
        failure = failed(QStringLiteral("the SMTP server ") + m_server +
                         QStringLiteral(" offers no encryption (STARTTLS), so the password was not sent"));
        quit();
        return false;
    }
    return logIn(mail, offer, failure);
}

bool SmtpSender::greet(Offer& offer, MailResult& failure)
{
    offer = {};
    if (!write("EHLO Zorbel" + crlf, failure))
        return false;
    const std::optional<QByteArrayList> reply = readReply(failure);
    if (!reply)
        return false;
    // A server of old that does not know EHLO is greeted the old way.
    if (reply->last().startsWith("50"))
        return write("helo Zorbel" + crlf, failure) && expect('2', failure);
    if (!reply->last().startsWith('2')) {
        failure = refusal(reply->last());
        quit();
        return false;
    }
    for (const QByteArray& line : *reply) {
        const QByteArray keyword = line.mid(4).trimmed().toUpper();
        if (keyword == "STARTTLS")
            offer.startTls = true;
        else if (keyword.startsWith("AUTH "))
            offer.authentication = keyword.mid(5).simplified().split(' ');
    }
    return true;
}

bool SmtpSender::logIn(const MailMessage& mail, const Offer& offer, MailResult& failure)
{
    const QByteArray user = mail.user.toUtf8();
    const QByteArray password = mail.password.toUtf8();
    if (offer.authentication.contains("PLAIN"))
        return writeLogin("AUTH PLAIN " + ('\0' + user + '\0' + password).toBase64() + crlf, failure) &&
               expect('2', failure);
    if (offer.authentication.contains("LOGIN"))
        return write("AUTH LOGIN" + crlf, failure) && expect('3', failure) && write(user.toBase64() + crlf, failure) &&
               expect('3', failure) && writeLogin(password.toBase64() + crlf, failure) && expect('2', failure);
    failure = failed(QStringLiteral("the SMTP server ") + m_server +
                     QStringLiteral(" offers no way to log in that this program knows (AUTH PLAIN or LOGIN)"));
    quit();
    return false;
}

MailResult SmtpSender::linkFailure() const
{
    const QString why = QStringLiteral("the SMTP server ") + m_server + QLatin1Char(' ') + m_link.errorText();
    return {m_link.errorLasts() ? MailResult::Failed : MailResult::TryLater, why};
}

bool SmtpSender::write(const QByteArray& bytes, MailResult& failure)
{
    if (m_link.write(bytes))
        return true;
    failure = linkFailure();
    return false;
}

bool SmtpSender::writeLogin(const QByteArray& bytes, MailResult& failure)
{
    if (m_link.writeLogin(bytes))
        return true;
    failure = linkFailure();
    return false;
}

std::optional<QByteArrayList> SmtpSender::readReply(MailResult& failure)
{
    static const QRegularExpression code(QStringLiteral("^[2-5][0-9][0-9]([ -]|$)"));
    QByteArrayList lines;
    for (int count = 0; count < maxReplyLines; ++count) {
        const std::optional<QByteArray> line = m_link.readLine();
        if (!line) {
            failure = linkFailure();
            return std::nullopt;
        }
        QByteArray text = *line;
        while (text.endsWith('\r'))
            text.chop(1);
        if (!code.match(QString::fromLatin1(text)).hasMatch()) {
            failure = failed(QStringLiteral("the SMTP server answered: ") + QString::fromLatin1(text));
            return std::nullopt;
        }
        lines << text;
        if (text.size() < 4 || text.at(3) != '-')
            return lines;
    }
    failure = failed(QStringLiteral("the SMTP server's reply does not end"));
    return std::nullopt;
}

bool SmtpSender::expect(char replyClass, MailResult& failure)
{
    const std::optional<QByteArrayList> reply = readReply(failure);
    if (!reply)
        return false;
    if (reply->last().at(0) == replyClass)
        return true;
    failure = refusal(reply->last());
    quit();
    return false;
}

void SmtpSender::quit()
{
    if (m_link.write("QUIT" + crlf))
        m_link.readLine();
}
