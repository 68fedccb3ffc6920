#include "mail/pop3_reader.h"

#include "mail/client_connection.h"
#include "mail/mail_server_address.h"
#include "mail/mail_text.h"
#include "platform/file_table.h"
#include "server/settings.h"
#include "server/wap_server.h"
#include "wml/handler_values.h"
#include "wml/mailbox_access.h"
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
const QByteArray subjectMarker = QByteArrayLiteral("Subject: ");
const QByteArray encodedWordStart = QByteArrayLiteral("=?iso-8859-1?q?");
const QByteArray multipartRelated = QByteArrayLiteral("Content-type: multipart/related;");
const QByteArray textPlainPart = QByteArrayLiteral("Content-type: text/plain;");
const QByteArray encodingHeader = QByteArrayLiteral("Content-transfer-encoding:");
const QByteArray quotedPrintableHeader = QByteArrayLiteral("Content-transfer-encoding: quoted-printable");

// The numeric value of a text's leading decimal number, 0 when it has none.
qint64 leadingNumber(const QByteArray& text)
{
    static const QRegularExpression number(QStringLiteral("^ *([0-9]{1,18})"));
    const QRegularExpressionMatch match = number.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

bool isDecimal(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

qint16 createPage(const QString& pagePath)
{
    const qint16 number = FileTable::open(pagePath, FileTable::Mode::WriteNew);
    if (number == 0)
        throw std::runtime_error("Path not found: " + pagePath.toStdString());
    return number;
}

// A short card with one line and the Back link to the mailbox card.
void writeCard(const QString& pagePath, const QString& title, const QString& line)
{
    const qint16 number = createPage(pagePath);
    const auto close = qScopeGuard([number] { FileTable::close(number); });
    header_standard_new(number, pagePath, title);
    FileTable::writeLine(number, line);
    footer_standard(number, QStringLiteral("/pop3"));
}

void writeDeck(const QString& pagePath, const QStringList& lines)
{
    const qint16 number = createPage(pagePath);
    const auto close = qScopeGuard([number] { FileTable::close(number); });
    header_standard_new(number, pagePath, deckTitle);
    for (const QString& line : lines)
        FileTable::writeLine(number, line);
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

QByteArray senderOf(const QByteArray& message)
{
    const int open = message.indexOf('<');
    const int close = open < 0 ? -1 : message.indexOf('>', open + 1);
    return close < 0 ? QByteArray() : message.mid(open + 1, close - open - 1);
}

QByteArray subjectOf(const QByteArray& message)
{
    const int at = message.indexOf(subjectMarker);
    if (at < 0)
        return {};
    const int start = at + subjectMarker.size();
    const int end = message.indexOf(crlf, start);
    return end < 0 ? message.mid(start) : message.mid(start, end - start);
}

// A subject holding an ISO-8859-1 quoted-printable word shows that word decoded, alone.
QString subjectText(const QByteArray& subject)
{
    const int marker = subject.indexOf(encodedWordStart);
    if (marker < 0)
        return MailText::fromMailBytes(subject);
    QByteArray word = subject.mid(marker + encodedWordStart.size());
    const int end = word.indexOf("?=");
    if (end >= 0)
        word.truncate(end);
    return MailText::fromLatinBytes(MailText::decodeQuotedPrintable(word));
}

// The text part of a multipart/related mail, from the text after its "Subject: ".
QByteArray relatedTextPart(const QByteArray& rest, bool* quotedPrintable)
{
    const int part = rest.indexOf(textPlainPart);
    QByteArray boundary;
    if (part >= 2) {
        const int dashes = rest.lastIndexOf("--", part - 2);
        if (dashes >= 0)
            boundary = rest.mid(dashes + 2, part - dashes - 2);
    }
    QByteArray text = rest.mid(part >= 0 ? part + textPlainPart.size() + 1 : textPlainPart.size());
    const int next = text.indexOf("--" + boundary);
    if (next >= 0)
        text.truncate(next);
    const int typeEnd = text.indexOf(crlf);
    text = typeEnd < 0 ? QByteArray() : text.mid(typeEnd + crlf.size());
    *quotedPrintable = text.contains(quotedPrintableHeader);
    const int header = text.indexOf(encodingHeader);
    if (header >= 0 && header < 9) {
        const int headerEnd = text.indexOf(crlf, header);
        text = headerEnd < 0 ? QByteArray() : text.mid(headerEnd + crlf.size());
    }
    return text;
}

// The text of a mail to show, from the text after its "Subject: ".
QByteArray bodyOf(const QByteArray& rest)
{
    bool quotedPrintable = false;
    QByteArray text;
    if (rest.contains(multipartRelated)) {
        text = relatedTextPart(rest, &quotedPrintable);
    } else {
        quotedPrintable = rest.contains(quotedPrintableHeader);
        const int empty = rest.indexOf("\r\n\r\n");
        text = empty < 0 ? QByteArray() : rest.mid(empty + 4, Pop3Reader::textLimit);
    }
    return quotedPrintable ? MailText::decodeQuotedPrintable(text) : text;
}

// The one deck line of a shown mail: sender, subject and text, cut at the limit.
QString mailLine(const QByteArray& message)
{
    QString text =
        QStringLiteral(" From: ") + WmlEscape(MailText::fromMailBytes(senderOf(message))) + QStringLiteral("<br/>");
    text += QStringLiteral("  Sjt:") + WmlEscape(subjectText(subjectOf(message))) + QStringLiteral("<br/>");
    const int subjectAt = message.indexOf(subjectMarker);
    const QByteArray rest = subjectAt < 0 ? message : message.mid(subjectAt + subjectMarker.size());
    QString body = WmlEscape(MailText::fromMailBytes(bodyOf(rest)));
    for (int pass = 0; pass < 2; ++pass)
        body.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    body.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    bool cut = false;
    text = MailText::cutAtBoundary(text + body, Pop3Reader::textLimit, &cut);
    if (cut)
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
                          const QString& password, qint16, const QString& pagePath, const QString& account)
{
    const QString pin = linkPin(account);
    const Mailbox mailbox{server.trimmed(), user.trimmed(), password.trimmed()};
    if (answeredAtOnce(mailbox, pagePath) || !takeConnection(pagePath))
        return;
    QStringList deck{QStringLiteral("<p><i>Remote mailboxes</i><br/>")};
    {
        const auto release = qScopeGuard([this] { m_connection.endExchange(); });
        const Opening opening = openMailbox(mailbox);
        if (opening.result == Login::Refused)
            deck << opening.refusal;
        else if (opening.result == Login::Ready)
            listMails(opening.count, account, pin, deck);
        if (opening.result != Login::NotWritten)
            quit(true);
        deck << QStringLiteral(" ") + mainLink << deckEnd;
        finish();
    }
    deliver(request, pagePath, deck);
}

void Pop3Reader::get_pop3_mail(const RequestContext& request, const QString& server, const QString& user,
                               const QString& password, qint16, const QString& pagePath, const QString&,
                               const QString& position)
{
    const Mailbox mailbox{server.trimmed(), user.trimmed(), password.trimmed()};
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
        if (opening.result == Login::StatNotWritten)
            deck << QStringLiteral("E-mail not in mailbox anymore.<br/>");
        else if (opening.result == Login::Refused)
            deck << opening.refusal;
        else if (opening.result == Login::Ready)
            showMail(position, opening.count, deck);
        if (opening.result != Login::NotWritten)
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

Pop3Reader::Opening Pop3Reader::openMailbox(const Mailbox& mailbox)
{
    const MailServerAddress address = MailServerAddress::parse(mailbox.server, pop3Port);
    m_connection.ClientPort = address.port;
    m_connection.ClientHost = address.host;
    // An answer that came after an earlier exchange emptied the buffer (the
    // QUIT of a single mail is not waited for) must not pass for this
    // server's greeting: every later answer would be read one step late.
    m_connection.ReplyBuffer.clear();
    m_connection.load();

    QByteArray line;
    if (awaitStatus(&line) == Status::Refused)
        return {Login::Refused, {}, refusalLine(QStringLiteral("the connection"), line)};
    if (!m_connection.isConnected()) {
        m_connection.show();
        QCoreApplication::processEvents();
        m_connection.WaitForReply(okMarker, 1);
        m_connection.ReplyBuffer.clear();
    }
    if (!m_connection.Send("USER " + mailbox.user.toUtf8() + crlf))
        return {Login::NotWritten, {}, {}};
    if (awaitStatus(&line) == Status::Refused)
        return {Login::Refused, {}, refusalLine(QStringLiteral("USER"), line)};
    if (!m_connection.Send("PASS " + mailbox.password.toUtf8() + crlf))
        return {Login::NotWritten, {}, {}};
    if (awaitStatus(&line) == Status::Refused)
        return {Login::Refused, {}, refusalLine(QStringLiteral("PASS"), line)};
    if (!m_connection.Send("STAT" + crlf))
        return {Login::StatNotWritten, {}, {}};
    const Status stat = awaitStatus(&line);
    const QByteArray count = countOf(stat == Status::Ok ? line : m_connection.ReplyBuffer);
    m_connection.ReplyBuffer.clear();
    if (stat == Status::Refused)
        return {Login::Refused, {}, refusalLine(QStringLiteral("STAT"), line)};
    return {Login::Ready, count, {}};
}

Pop3Reader::Answer Pop3Reader::readMultiline()
{
    QByteArray& buffer = m_connection.ReplyBuffer;
    const int found = m_connection.WaitForAnyReply({okMarker, errMarker}, 0);
    if (found == 1) {
        QByteArray line;
        if (m_connection.WaitForAnyReply({errMarker}, 1, &line) < 0)
            line = buffer.mid(buffer.indexOf(errMarker));
        return {true, line};
    }
    if (found == 0)
        m_connection.WaitForReply(multilineEnd, 0);
    return {false, messageOf(buffer)};
}

void Pop3Reader::listMails(const QByteArray& count, const QString& account, const QString& pin, QStringList& deck)
{
    deck << WmlEscape(MailText::fromMailBytes(count)) + QStringLiteral(" e-mail(s):<br/>");
    const qint64 listed = qMin<qint64>(leadingNumber(count), listLimit);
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
        if (top.refused) {
            deck << refusalLine(QStringLiteral("TOP ") + number, top.text);
            return;
        }
        deck << link + number + QStringLiteral("\">#") + number + QStringLiteral("</a>");
        deck << QStringLiteral(" From: ") + WmlEscape(MailText::fromMailBytes(senderOf(top.text))) +
                    QStringLiteral("<br/>");
        deck << QStringLiteral("  Sjt:") + WmlEscape(MailText::fromMailBytes(subjectOf(top.text))) +
                    QStringLiteral("<br/>");
    }
}

void Pop3Reader::showMail(const QString& position, const QByteArray& count, QStringList& deck)
{
    if (leadingNumber(position.toLatin1()) > leadingNumber(count))
        return;
    if (!m_connection.Send("TOP " + position.toLatin1() + " 150" + crlf)) {
        m_connection.ReplyBuffer.clear();
        return;
    }
    const Answer top = readMultiline();
    m_connection.ReplyBuffer.clear();
    deck << (top.refused ? refusalLine(QStringLiteral("TOP ") + position, top.text) : mailLine(top.text));
}

void Pop3Reader::quit(bool waitForAnswer)
{
    // A server that has closed the connection is not written to again.
    if (m_connection.isConnected() && m_connection.Send("QUIT" + crlf)) {
        if (waitForAnswer)
            m_connection.WaitForReply(okMarker, 0);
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
    const ClientSlotTable& table = m_server.ClientSlots;
    const size_t index = size_t(request.index);
    if (request.index < 0 || index >= table.size() || table[index].Serial != request.serial)
        return;
    writeDeck(pagePath, lines);
}
