#include "mail/pop3_reader.h"

#include "base/event_log.h"
#include "base/plain_text.h"
#include "base/settings.h"
#include "mail/client_connection.h"
#include "mail/mail_server_address.h"
#include "mail/mail_text.h"
#include "mail/pop3_message.h"
#include "server/wap_server.h"
#include "wml/deck_text.h"
#include "wml/handler_values.h"
#include "wml/mailbox_account.h"
#include "wml/page_file.h"
#include "wml/wml_framing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <stdexcept>

namespace {

const QString pop3Port = QStringLiteral("110");
const QString deckTitle = QStringLiteral("Mailbox content");
const QString mainLink = QStringLiteral("<a href=\"/\">Main</a> ");
const QStringList deckEnd = {QStringLiteral("<a href=\"/oabt\">About</a><br/>"), QStringLiteral(" </p>"),
                             QStringLiteral("</card>"), QStringLiteral("</wml>")};

const QByteArray crlf = QByteArrayLiteral("\r\n");
const QByteArray okMarker = QByteArrayLiteral("+OK");
const QByteArray errMarker = QByteArrayLiteral("-ERR");
// The line holding only "." that ends a multi-line answer.
const QByteArray multilineEnd = QByteArrayLiteral("\r\n.\r\n");

bool isDecimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// A short card with one line and the Back link to the mailbox card.
void writeCard(const QString& pagePath, const QString& title, const QString& line)
{
    PageFile(pagePath).writeAnswer({title, line, QStringLiteral("/pop3")});
}

void writeDeck(const QString& pagePath, const QStringList& lines)
{
    PageFile page(pagePath);
    header_standard_new(page.number(), pagePath, deckTitle);
    for (const QString& line : lines)
        page.writeLine(line);
}

QString refusalLine(const QString& what, const QByteArray& errorLine)
{
    const QString reason = MailText::fromMailBytes(errorLine.mid(errMarker.size()).trimmed());
    const QString refused = QStringLiteral("The mail server refused ") + WmlEscape(what);
    if (reason.isEmpty())
        return refused + QStringLiteral(".<br/>");
    return refused + QStringLiteral(": ") + WmlEscape(reason) + QStringLiteral("<br/>");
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

// The one deck line of a shown mail: sender, subject and text, cut at the
// limit by characters once decoded; every cut is marked.
QString mailLine(const QByteArray& mail)
{
    const Pop3Message message = Pop3Message::read(mail, Pop3Reader::textLines);
    QString text = QStringLiteral(" From: ") + WmlEscape(message.sender) + QStringLiteral("<br/>");
    text += QStringLiteral("  Sjt:") + WmlEscape(message.subject) + QStringLiteral("<br/>");
    QString body = WmlEscape(message.text);
    for (int pass = 0; pass < 2; ++pass)
        body.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    bool cut = false;
    text = DeckText::cut(text + body, Pop3Reader::textLimit, &cut);
    if (cut || message.cutByServer)
        text += QStringLiteral(" ...");
    return text + QStringLiteral("<br/>");
}

} // namespace

Pop3Reader::Pop3Reader(ClientConnection& connection, WapServer& server) : m_connection(connection), m_server(server) {}

bool Pop3Reader::answeredAtOnce(const Mailbox& mailbox, const QString& pagePath)
{
    for (const QString& value : {mailbox.server, mailbox.user, mailbox.password}) {
        if (value.isEmpty() || value == blankValue) {
            writeCard(pagePath, QStringLiteral("Invalid command"), QStringLiteral("<p>Invalid command.<br/>"));
            return true;
        }
    }
    if (!QFileInfo(pagePath).absoluteDir().exists())
        throw std::runtime_error("Path not found: " + pagePath.toStdString());
    return false;
}

bool Pop3Reader::takeConnection(const QString& pagePath)
{
    if (m_connection.beginExchange())
        return true;
    writeCard(pagePath, QStringLiteral("Mail client busy"),
              QStringLiteral("<p>The mail client is busy. Please try again.<br/>"));
    return false;
}

void Pop3Reader::get_pop3(const RequestContext& request, const QString& server, const QString& user,
                          const QString& password, const QString& pagePath, const QString& account)
{
    const QString pin = linkPin(account);
    const Mailbox mailbox{server.trimmed(), user.trimmed(), password.trimmed(), account};
    if (answeredAtOnce(mailbox, pagePath) || !takeConnection(pagePath))
        return;
    QStringList deck{QStringLiteral("<p><i>Remote mailboxes</i><br/>")};
    {
        const auto release = qScopeGuard([this] { m_connection.endExchange(); });
        const Opening opening = openMailbox(mailbox);
        deck << opening.lines;
        if (opening.result == Login::Ready)
            listMails(opening.count, account, pin, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            quit(true);
        deck << QStringLiteral(" ") + mainLink << deckEnd;
        finish();
    }
    deliver(request, pagePath, deck);
}

void Pop3Reader::get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                               const QString& password, const QString& pagePath, const QString& account,
                               const QString& position)
{
    const Mailbox mailbox{server.trimmed(), user.trimmed(), password.trimmed(), account};
    QStringList deck{QStringLiteral("<p><i>E-mail #") + WmlEscape(position) + QStringLiteral(":</i><br/>")};
    // A position that is not a number never reaches the server.
    if (!isDecimal(position)) {
        if (!answeredAtOnce(mailbox, pagePath))
            writeDeck(pagePath, deck << mainLink << deckEnd);
        return;
    }
    if (answeredAtOnce(mailbox, pagePath) || !takeConnection(pagePath))
        return;
    {
        const auto release = qScopeGuard([this] { m_connection.endExchange(); });
        const Opening opening = openMailbox(mailbox);
        deck << opening.lines;
        if (opening.result == Login::StatNotWritten)
            deck << QStringLiteral("E-mail not in mailbox anymore.<br/>");
        else if (opening.result == Login::Ready)
            showMail(position, opening.count, deck);
        if (opening.result != Login::NotWritten && opening.result != Login::Lost)
            quit(false);
        deck << mainLink << deckEnd;
        finish();
    }
    deliver(request, pagePath, deck);
}

Pop3Reader::Status Pop3Reader::awaitStatus(QByteArray* line)
{
    line->clear();
    const int found = m_connection.WaitForAnyReply({okMarker, errMarker}, 1, line);
    return found == 1 ? Status::Refused : found == 0 ? Status::Ok : Status::Missing;
}

QString Pop3Reader::failureLine() const
{
    const LineFailure& failure = m_connection.failure();
    const QString why =
        failure ? failure.text
                : QStringLiteral("did not answer within %1 seconds").arg(ClientConnection::replyLimitSeconds);
    return QStringLiteral("The mail server ") + WmlEscape(m_connection.serverName()) + QLatin1Char(' ') +
           WmlEscape(why) + QStringLiteral(".<br/>");
}

Pop3Reader::Opening Pop3Reader::lost() const
{
    return {Login::Lost, {}, {failureLine()}};
}

void Pop3Reader::connectTo(const QString& server)
{
    const MailServerAddress address = MailServerAddress::parse(server, pop3Port);
    m_connection.ClientPort = address.port;
    m_connection.ClientHost = address.host;
    m_connection.ClientTls = address.port.toInt() == Pop3Reader::tlsPort;
    // An answer that came after an earlier exchange emptied the buffer (the
    // QUIT of a single mail is not waited for) must not pass for this
    // server's greeting: every later answer would be read one step late.
    m_connection.ReplyBuffer.clear();
    m_connection.load();
}

std::optional<Pop3Reader::Opening> Pop3Reader::command(const QByteArray& text, const QString& what)
{
    if (!m_connection.Send(text + crlf))
        return Opening{Login::NotWritten, {}, {}};
    QByteArray line;
    const Status status = awaitStatus(&line);
    if (status == Status::Refused)
        return Opening{Login::Refused, {}, {refusalLine(what, line)}};
    if (status == Status::Missing && m_connection.failure())
        return lost();
    return std::nullopt;
}

Pop3Reader::Opening Pop3Reader::openMailbox(const Mailbox& mailbox)
{
    connectTo(mailbox.server);
    QByteArray line;
    if (awaitStatus(&line) == Status::Refused)
        return {Login::Refused, {}, {refusalLine(QStringLiteral("the connection"), line)}};
    if (!m_connection.isConnected()) {
        m_connection.show();
        QCoreApplication::processEvents();
        m_connection.WaitForAnyReply({okMarker, errMarker}, 1);
        m_connection.ReplyBuffer.clear();
    }
    // A connection that failed is known at once: no command is written to it.
    if (m_connection.failure())
        return lost();
    if (auto ended = secure(mailbox))
        return *ended;
    if (auto ended = command("USER " + mailbox.user.toUtf8(), QStringLiteral("USER")))
        return *ended;
    if (auto ended = command("PASS " + mailbox.password.toUtf8(), QStringLiteral("PASS")))
        return *ended;
    if (!m_connection.Send("STAT" + crlf))
        return {Login::StatNotWritten, {}, {}};
    const Status stat = awaitStatus(&line);
    const QByteArray count = countOf(stat == Status::Ok ? line : m_connection.ReplyBuffer);
    m_connection.ReplyBuffer.clear();
    if (stat == Status::Refused)
        return {Login::Refused, {}, {refusalLine(QStringLiteral("STAT"), line)}};
    if (stat == Status::Missing && m_connection.failure())
        return lost();
    return {Login::Ready, count, {}};
}

std::optional<Pop3Reader::Opening> Pop3Reader::secure(const Mailbox& mailbox)
{
    if (m_connection.isEncrypted())
        return std::nullopt;
    if (offersStls()) {
        if (!m_connection.Send("STLS" + crlf))
            return Opening{Login::NotWritten, {}, {}};
        QByteArray line;
        const Status status = awaitStatus(&line);
        if (status == Status::Refused)
            return Opening{Login::Refused, {}, {refusalLine(QStringLiteral("STLS"), line)}};
        // The password waits for TLS: no answer, or no TLS, and it is not sent at all.
        if (status != Status::Ok || !m_connection.startTls())
            return lost();
        return std::nullopt;
    }
    if (m_connection.failure())
        return lost();
    const QString key = HandlerValues::accountNumber(mailbox.account) + QLatin1Char('|') + m_connection.serverName();
    if (!m_clearPasswords.contains(key)) {
        m_clearPasswords.insert(key);
        LogEvent(QStringLiteral("Mailbox %1: the password goes to %2 without encryption (the server offers no STLS)")
                     .arg(HandlerValues::accountNumber(mailbox.account), m_connection.serverName()));
    }
    return std::nullopt;
}

bool Pop3Reader::offersStls()
{
    if (!m_connection.Send("CAPA" + crlf))
        return false;
    const Answer capabilities = readMultiline();
    m_connection.ReplyBuffer.clear();
    if (capabilities.kind != Answer::Mail)
        return false;
    for (const QByteArray& line : capabilities.text.split('\n')) {
        if (line.trimmed().toUpper() == "STLS")
            return true;
    }
    return false;
}

Pop3Reader::Answer Pop3Reader::readMultiline()
{
    QByteArray& buffer = m_connection.ReplyBuffer;
    const int found = m_connection.WaitForAnyReply({okMarker, errMarker}, 0);
    if (found == 1) {
        QByteArray line;
        if (m_connection.WaitForAnyReply({errMarker}, 1, &line) < 0)
            line = buffer.mid(buffer.indexOf(errMarker));
        return {Answer::Refused, line};
    }
    const bool complete = found == 0 && m_connection.WaitForReply(multilineEnd, 0);
    if (!complete && m_connection.failure())
        return {Answer::Lost, {}};
    return {Answer::Mail, messageOf(buffer)};
}

void Pop3Reader::listMails(const QByteArray& count, const QString& account, const QString& pin, QStringList& deck)
{
    deck << WmlEscape(MailText::fromMailBytes(count)) + QStringLiteral(" e-mail(s):<br/>");
    const qint64 listed = qMin<qint64>(PlainText::leadingNumber(QString::fromLatin1(count)), listLimit);
    const QString link = QStringLiteral("<a href=\"/pop3?caltp=") + WmlEscape(account) + QStringLiteral("&amp;pin=") +
                         WmlEscape(pin) + QStringLiteral("&amp;poppos=");
    for (qint64 i = 1; i <= listed; ++i) {
        const QString number = QString::number(i);
        // A failed write has dropped the connection: every later one would fail as well.
        if (!m_connection.Send("TOP " + number.toLatin1() + " 1" + crlf)) {
            m_connection.ReplyBuffer.clear();
            return;
        }
        const Answer top = readMultiline();
        m_connection.ReplyBuffer.clear();
        if (top.kind != Answer::Mail) {
            deck << (top.kind == Answer::Refused ? refusalLine(QStringLiteral("TOP ") + number, top.text)
                                                 : failureLine());
            return;
        }
        const Pop3Message mail = Pop3Message::readHead(top.text);
        deck << link + number + QStringLiteral("\">#") + number + QStringLiteral("</a>");
        deck << QStringLiteral(" From: ") + WmlEscape(mail.sender) + QStringLiteral("<br/>");
        deck << QStringLiteral("  Sjt:") + WmlEscape(mail.subject) + QStringLiteral("<br/>");
    }
}

void Pop3Reader::showMail(const QString& position, const QByteArray& count, QStringList& deck)
{
    if (PlainText::leadingNumber(position) > PlainText::leadingNumber(QString::fromLatin1(count)))
        return;
    const QByteArray lines = QByteArray::number(textLines);
    if (!m_connection.Send("TOP " + position.toLatin1() + ' ' + lines + crlf)) {
        m_connection.ReplyBuffer.clear();
        return;
    }
    const Answer top = readMultiline();
    m_connection.ReplyBuffer.clear();
    if (top.kind == Answer::Refused)
        deck << refusalLine(QStringLiteral("TOP ") + position, top.text);
    else
        deck << (top.kind == Answer::Lost ? failureLine() : mailLine(top.text));
}

void Pop3Reader::quit(bool waitForAnswer)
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

void Pop3Reader::finish()
{
    QCoreApplication::processEvents();
    m_connection.disconnectSocket();
    QCoreApplication::processEvents();
    m_connection.unload();
}

QString Pop3Reader::linkPin(const QString& account) const
{
    const MailboxAccount stored = ReadMailboxAccount(HandlerValues::accountNumber(account));
    return MailboxOpeningPin(stored.pin, m_server.setup().pinCode());
}

void Pop3Reader::deliver(const RequestContext& request, const QString& pagePath, const QStringList& lines) const
{
    // A phone that hung up during the dialogue gets nothing: its slot may be serving another phone by now.
    if (!m_server.servesConnection(request.index, request.serial))
        return;
    writeDeck(pagePath, lines);
}
