#include "mail/pop3_dialogue.h"

#include "base/plain_text.h"
#include "mail/client_connection.h"
#include "mail/mail_server_address.h"

#include <QCoreApplication>

namespace {

const QString pop3Port = QStringLiteral("110");

const QByteArray crlf = QByteArrayLiteral("\r\n");
const QByteArray okMarker = QByteArrayLiteral("+OK");
const QByteArray errMarker = QByteArrayLiteral("-ERR");
// The line holding only "." that ends a multi-line answer.
const QByteArray multilineEnd = QByteArrayLiteral("\r\n.\r\n");

// "The mail server refused USER: reason" of an -ERR line.
QString refusalOf(const QString& what, const QByteArray& errorLine)
{
    return MailboxDialogue::refusalLine(what, errorLine.mid(errMarker.size()));
}

// The number of mails in a STAT answer: the text between its first and second blank.
QByteArray countOf(const QByteArray& answer)
{
    const int first = answer.indexOf(' ');
    if (first < 0)
        return {};
    const int second = answer.indexOf(' ', first + 1);
    return (second < 0 ? answer.mid(first + 1) : answer.mid(first + 1, second - first - 1)).trimmed();
}

// The mail in a TOP answer: the lines after the status line up to the line
// holding only ".", with their stuffed dots taken out.
QByteArray messageOf(const QByteArray& answer)
{
    const int ok = answer.indexOf(okMarker);
    if (ok < 0)
        return answer;
    const int statusEnd = answer.indexOf(crlf, ok);
    if (statusEnd < 0)
        return {};
    const int start = statusEnd + crlf.size();
    const int end = answer.indexOf(multilineEnd, statusEnd);
    QByteArray message = end < 0 ? answer.mid(start) : answer.mid(start, end + crlf.size() - start);
    if (message.startsWith(".."))
        message.remove(0, 1);
    message.replace("\r\n..", "\r\n.");
    return message;
}

} // namespace

Pop3Dialogue::Status Pop3Dialogue::awaitStatus(QByteArray* line)
{
    line->clear();
    const int found = m_connection.WaitForAnyReply({okMarker, errMarker}, 1, line);
    return found == 1 ? Status::Refused : found == 0 ? Status::Ok : Status::Missing;
}

void Pop3Dialogue::connectTo(const Mailbox& mailbox)
{
    const MailServerAddress address = MailServerAddress::parse(mailbox.server, pop3Port);
    m_connection.ClientPort = address.port;
    m_connection.ClientHost = address.host;
    m_connection.ClientTls = MailSecurityMode::tlsFromStart(mailbox.security, address.port.toInt(), tlsPort);
    // An answer that came after an earlier exchange emptied the buffer (the
    // QUIT of a single mail is not waited for) must not pass for this
    // server's greeting: every later answer would be read one step late.
    m_connection.ReplyBuffer.clear();
    m_connection.load();
}

std::optional<Pop3Dialogue::Opening> Pop3Dialogue::command(const QByteArray& text, const QString& what)
{
    if (m_connection.dialogueOver())
        return lost();
    if (!m_connection.Send(text + crlf))
        return Opening{Login::NotWritten, {}, {}};
    QByteArray line;
    const Status status = awaitStatus(&line);
    if (status == Status::Refused)
        return Opening{Login::Refused, {}, {refusalOf(what, line)}};
    if (status == Status::Missing)
        return lost();
    return std::nullopt;
}

Pop3Dialogue::Opening Pop3Dialogue::open(const Mailbox& mailbox)
{
    connectTo(mailbox);
    QByteArray line;
    const Status greeting = awaitStatus(&line);
    if (greeting == Status::Refused)
        return {Login::Refused, {}, {refusalOf(QStringLiteral("the connection"), line)}};
    // No greeting, no dialogue: not one command goes to a server that did not greet.
    if (greeting == Status::Missing)
        return lost();
    m_connection.noteGreeting();
    if (auto ended = secure(mailbox))
        return *ended;
    if (auto ended = command("USER " + mailbox.user.toUtf8(), QStringLiteral("USER")))
        return *ended;
    if (auto ended = logIn(mailbox))
        return *ended;
    if (!m_connection.Send("STAT" + crlf))
        return {Login::StatNotWritten, {}, {}};
    const Status stat = awaitStatus(&line);
    const QByteArray count = countOf(line);
    m_connection.ReplyBuffer.clear();
    if (stat == Status::Refused)
        return {Login::Refused, {}, {refusalOf(QStringLiteral("STAT"), line)}};
    if (stat == Status::Missing)
        return lost();
    return {Login::Ready, count, {}};
}

std::optional<Pop3Dialogue::Opening> Pop3Dialogue::logIn(const Mailbox& mailbox)
{
    if (m_connection.dialogueOver())
        return lost();
    // writeLogin refuses a connection that has not greeted or whose TLS is not up.
    if (!m_connection.writeLogin("PASS " + mailbox.password.toUtf8() + crlf))
        return m_connection.dialogueOver() ? lost() : Opening{Login::NotWritten, {}, {}};
    QByteArray line;
    const Status status = awaitStatus(&line);
    if (status == Status::Refused)
        return Opening{Login::Refused, {}, {refusalOf(QStringLiteral("PASS"), line)}};
    if (status == Status::Missing)
        return lost();
    return std::nullopt;
}

std::optional<Pop3Dialogue::Opening> Pop3Dialogue::secure(const Mailbox& mailbox)
{
    if (m_connection.isEncrypted())
        return std::nullopt;
    if (!MailSecurityMode::asksForUpgrade(mailbox.security)) {
        noteClearPassword(mailbox, QStringLiteral("STLS"));
        return std::nullopt;
    }
    const std::optional<bool> offered = offersStls();
    if (!offered)
        return lost();
    if (*offered) {
        if (auto ended = command("STLS", QStringLiteral("STLS")))
            return *ended;
        // The password waits for TLS: without it, it is not sent at all.
        if (!m_connection.startTls())
            return lost();
        return std::nullopt;
    }
    if (MailSecurityMode::requiresUpgrade(mailbox.security)) {
        quit(true);
        return Opening{Login::Lost, {}, {noUpgradeLine(QStringLiteral("STLS"))}};
    }
    noteClearPassword(mailbox, QStringLiteral("STLS"));
    return std::nullopt;
}

std::optional<bool> Pop3Dialogue::offersStls()
{
    if (!m_connection.Send("CAPA" + crlf))
        return std::nullopt;
    const Answer capabilities = readMultiline();
    m_connection.ReplyBuffer.clear();
    if (capabilities.kind == Answer::Lost)
        return std::nullopt;
    // A server of old that does not know CAPA answers -ERR: it offers nothing.
    if (capabilities.kind == Answer::Refused)
        return false;
    for (const QByteArray& line : capabilities.text.split('\n')) {
        if (line.trimmed().toUpper() == "STLS")
            return true;
    }
    return false;
}

Pop3Dialogue::Answer Pop3Dialogue::readMultiline()
{
    QByteArray& buffer = m_connection.ReplyBuffer;
    const int found = m_connection.WaitForAnyReply({okMarker, errMarker}, 0);
    if (found == 1) {
        QByteArray line;
        if (m_connection.WaitForAnyReply({errMarker}, 1, &line) < 0)
            line = buffer.mid(buffer.indexOf(errMarker));
        return {Answer::Refused, line};
    }
    if (found < 0 || !m_connection.WaitForReply(multilineEnd, 0))
        return {Answer::Lost, {}};
    return {Answer::Mail, messageOf(buffer)};
}

MailboxDialogue::Listing Pop3Dialogue::list(const QByteArray& count, int limit)
{
    Listing listing;
    const qint64 listed = qMin<qint64>(PlainText::leadingNumber(QString::fromLatin1(count)), limit);
    for (qint64 i = 1; i <= listed; ++i) {
        const QString number = QString::number(i);
        const Retrieval head = top(number, 1);
        // After a failed write every later one would fail as well; after a failure nothing more comes.
        if (head.kind != Retrieval::Read) {
            listing.end = head.kind;
            listing.failure = head.failure;
            break;
        }
        listing.heads << Listing::Head{number, head.mail};
    }
    return listing;
}

Pop3Dialogue::Retrieval Pop3Dialogue::top(const QString& position, int lines)
{
    if (!m_connection.Send("TOP " + position.toLatin1() + ' ' + QByteArray::number(lines) + crlf)) {
        m_connection.ReplyBuffer.clear();
        return {Retrieval::NotWritten, {}, {}};
    }
    const Answer answer = readMultiline();
    m_connection.ReplyBuffer.clear();
    if (answer.kind == Answer::Refused)
        return {Retrieval::Failed, {}, refusalOf(QStringLiteral("TOP ") + position, answer.text)};
    if (answer.kind == Answer::Lost)
        return {Retrieval::Failed, {}, failureLine()};
    return {Retrieval::Read, answer.text, {}};
}

void Pop3Dialogue::quit(bool waitForAnswer)
{
    // A server that has closed the connection is not written to again.
    if (m_connection.isConnected() && m_connection.Send("QUIT" + crlf)) {
        if (waitForAnswer)
            m_connection.WaitForAnyReply({okMarker, errMarker}, 0);
        else
            QCoreApplication::processEvents();
    }
    m_connection.ReplyBuffer.clear();
}
