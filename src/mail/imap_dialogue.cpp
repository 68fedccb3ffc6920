#include "mail/imap_dialogue.h"

#include "mail/client_connection.h"
#include "mail/imap_folder_name.h"
#include "mail/mail_security.h"
#include "mail/mailbox_decks.h"
#include "mail/mailbox_location.h"

#include <QCoreApplication>
#include <QMap>

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");

// A text as one argument of a command: a quoted string when it can be one
// (seven bits, no line end), else a literal: the argument ends the piece
// with "{n}" and its bytes begin the next one.
void appendArgument(QList<QByteArray>& pieces, const QByteArray& text)
{
    const bool quotable = std::none_of(text.cbegin(), text.cend(),
                                       [](char c) { return c == '\r' || c == '\n' || c == '\0' || uchar(c) >= 0x80; });
    if (quotable) {
        pieces.last() += " \"" + QByteArray(text).replace('\\', "\\\\").replace('"', "\\\"") + '"';
        return;
    }
    pieces.last() += " {" + QByteArray::number(text.size()) + '}';
    pieces << text;
}

// The first `lines` lines of a text, as TOP counts them.
QByteArray firstLines(const QByteArray& text, int lines)
{
    int at = -1;
    for (int line = 0; line < lines; ++line) {
        at = text.indexOf('\n', at + 1);
        if (at < 0)
            return text;
    }
    return text.left(at + 1);
}

} // namespace

void ImapDialogue::connectTo(const MailboxLocation& location, MailSecurity security)
{
    m_connection.ClientPort = location.address.port;
    m_connection.ClientHost = location.address.host;
    // The scheme imaps asks for TLS from the first byte as the port 993 does.
    m_connection.ClientTls =
        MailSecurityMode::tlsFromStart(security, location.address.port.toInt(), MailboxLocation::imapsPort) ||
        (security == MailSecurity::Auto && location.imaps);
    m_connection.ReplyBuffer.clear();
    m_connection.load();
}

QString ImapDialogue::failureLine() const
{
    if (m_tooLarge)
        return serverLine(QStringLiteral("sent an answer too large to read"));
    return MailboxDialogue::failureLine();
}

bool ImapDialogue::over() const
{
    return m_over || m_connection.dialogueOver();
}

std::optional<ImapResponse> ImapDialogue::nextResponse()
{
    if (over())
        return std::nullopt;
    QByteArray& buffer = m_connection.ReplyBuffer;
    int length = -1;
    m_connection.waitUntil([&] {
        length = ImapResponse::completeLength(buffer);
        return length != -1;
    });
    if (length == ImapResponse::tooLarge) {
        m_tooLarge = true;
        m_connection.disconnectSocket();
    }
    // No answer in time, a closed connection or an answer too large to take: the dialogue ends here.
    if (length < 0) {
        m_over = true;
        return std::nullopt;
    }
    const ImapResponse response = ImapResponse::parse(buffer.left(length));
    buffer.remove(0, length);
    if (response.status == "BYE")
        m_over = true;
    return response;
}

ImapDialogue::Answer ImapDialogue::command(const QList<QByteArray>& pieces, bool login)
{
    const QByteArray tag = 'A' + QByteArray::number(++m_tag);
    Answer answer{Answer::Lost, {}, {}};
    for (int piece = 0; piece < pieces.size(); ++piece) {
        if (over())
            return answer;
        const QByteArray text = (piece == 0 ? tag + ' ' : QByteArray()) + pieces.at(piece) + crlf;
        // writeLogin lets a password go only to a server that greeted, and under TLS once it is up.
        if (!(login ? m_connection.writeLogin(text) : m_connection.ClientWrite(text))) {
            m_over = true;
            return {m_connection.dialogueOver() ? Answer::Lost : Answer::NotWritten, {}, answer.data};
        }
        const bool last = piece == pieces.size() - 1;
        for (;;) {
            const std::optional<ImapResponse> response = nextResponse();
            if (!response)
                return answer;
            if (response->status == "BYE")
                return {Answer::Refused, response->text, answer.data};
            if (response->tag == "+" && !last)
                break;
            if (response->tag == tag) {
                const bool ok = response->status == "OK" && last;
                return {ok ? Answer::Ok : Answer::Refused, response->text, answer.data};
            }
            if (response->tag == "*")
                answer.data << *response;
        }
    }
    return answer;
}

ImapDialogue::Opening ImapDialogue::ended(const Answer& answer, const QString& what)
{
    if (answer.kind == Answer::NotWritten)
        return {Login::NotWritten, {}, {}};
    if (answer.kind == Answer::Refused)
        return {Login::Refused, {}, {failure(answer, what)}};
    return lost();
}

QString ImapDialogue::failure(const Answer& answer, const QString& what) const
{
    return answer.kind == Answer::Refused ? refusalLine(what, answer.text) : failureLine();
}

ImapDialogue::Opening ImapDialogue::open(const Mailbox& mailbox)
{
    m_tag = 0;
    m_over = false;
    m_tooLarge = false;
    m_capabilities = {};
    const MailboxLocation location = MailboxLocation::parse(mailbox.server);
    connectTo(location, mailbox.security);
    const std::optional<ImapResponse> greeting = nextResponse();
    // No greeting, no dialogue: not one command goes to a server that did not greet.
    if (!greeting)
        return lost();
    if (greeting->tag != "*" || (greeting->status != "OK" && greeting->status != "PREAUTH")) {
        m_over = true;
        return {Login::Refused, {}, {refusalLine(QStringLiteral("the connection"), greeting->text)}};
    }
    m_connection.noteGreeting();
    // A server that has already authenticated the connection gets no password at all.
    if (greeting->status == "OK") {
        if (auto ending = secure(mailbox))
            return *ending;
        if (auto ending = logIn(mailbox))
            return *ending;
    }
    return examine(location.folder);
}

ImapDialogue::Answer ImapDialogue::readCapabilities()
{
    const Answer answer = command({"CAPABILITY"});
    m_capabilities = {};
    for (const ImapResponse& data : answer.data) {
        if (data.kind == "CAPABILITY")
            m_capabilities = data;
    }
    return answer;
}

std::optional<ImapDialogue::Opening> ImapDialogue::secure(const Mailbox& mailbox)
{
    const Answer capabilities = readCapabilities();
    if (capabilities.kind != Answer::Ok)
        return ended(capabilities, QStringLiteral("CAPABILITY"));
    if (m_connection.isEncrypted())
        return std::nullopt;
    if (!MailSecurityMode::asksForUpgrade(mailbox.security))
        return std::nullopt;
    if (m_capabilities.lists("STARTTLS")) {
        const Answer started = command({"STARTTLS"});
        if (started.kind != Answer::Ok)
            return ended(started, QStringLiteral("STARTTLS"));
        // The password waits for TLS: without it, it is not sent at all.
        if (!m_connection.startTls()) {
            m_over = true;
            return lost();
        }
        // What the server offered before TLS no longer counts (RFC 3501 6.2.1).
        const Answer secured = readCapabilities();
        if (secured.kind != Answer::Ok)
            return ended(secured, QStringLiteral("CAPABILITY"));
        return std::nullopt;
    }
    if (MailSecurityMode::requiresUpgrade(mailbox.security)) {
        quit(true);
        return Opening{Login::Lost, {}, {noUpgradeLine(QStringLiteral("STARTTLS"))}};
    }
    return std::nullopt;
}

std::optional<ImapDialogue::Opening> ImapDialogue::logIn(const Mailbox& mailbox)
{
    const QByteArray user = mailbox.user.toUtf8();
    const QByteArray password = mailbox.password.toUtf8();
    const bool plain = m_capabilities.lists("AUTH=PLAIN");
    // A server that takes no LOGIN on this connection (LOGINDISABLED) is not sent the password for nothing.
    if (!plain && m_capabilities.lists("LOGINDISABLED"))
        return Opening{Login::Refused, {}, {refusalLine(QStringLiteral("LOGIN"), "LOGINDISABLED")}};
    if (!m_connection.isEncrypted())
        noteClearPassword(mailbox, QStringLiteral("STARTTLS"));
    if (plain) {
        const QByteArray response = (QByteArray(1, '\0') + user + '\0' + password).toBase64();
        const Answer answer = command({"AUTHENTICATE PLAIN", response}, true);
        if (answer.kind != Answer::Ok)
            return ended(answer, QStringLiteral("AUTHENTICATE"));
        return std::nullopt;
    }
    QList<QByteArray> pieces{"LOGIN"};
    appendArgument(pieces, user);
    appendArgument(pieces, password);
    const Answer answer = command(pieces, true);
    if (answer.kind != Answer::Ok)
        return ended(answer, QStringLiteral("LOGIN"));
    return std::nullopt;
}

ImapDialogue::Opening ImapDialogue::examine(const QString& folder)
{
    QList<QByteArray> pieces{"EXAMINE"};
    appendArgument(pieces, ImapFolderName(folder));
    const Answer answer = command(pieces);
    if (answer.kind == Answer::NotWritten)
        return {Login::StatNotWritten, {}, {}};
    if (answer.kind != Answer::Ok)
        return ended(answer, QStringLiteral("EXAMINE"));
    qint64 count = 0;
    for (const ImapResponse& data : answer.data) {
        if (data.kind == "EXISTS")
            count = data.number;
    }
    return {Login::Ready, QByteArray::number(count), {}};
}

MailboxDialogue::Listing ImapDialogue::list(const QByteArray& count, int limit)
{
    const qint64 last = count.toLongLong();
    if (last <= 0)
        return {};
    const qint64 first = qMax<qint64>(1, last - limit + 1);
    const QByteArray range = QByteArray::number(first) + ':' + QByteArray::number(last);
    const Answer answer = command({"FETCH " + range + " (BODY.PEEK[HEADER.FIELDS (FROM SUBJECT CONTENT-TYPE)])"});
    QMap<qint64, QByteArray> heads;
    for (const ImapResponse& data : answer.data) {
        if (data.kind == "FETCH" && data.number >= first && data.number <= last)
            heads.insert(data.number, data.item("BODY[HEADER"));
    }
    Listing listing;
    for (auto it = heads.cbegin(); it != heads.cend(); ++it)
        listing.heads << Listing::Head{QString::number(it.key()), it.value()};
    if (answer.kind == Answer::NotWritten) {
        listing.end = Retrieval::NotWritten;
    } else if (answer.kind != Answer::Ok) {
        listing.end = Retrieval::Failed;
        listing.failure = failure(answer, QStringLiteral("FETCH ") + QString::fromLatin1(range));
    }
    return listing;
}

MailboxDialogue::Retrieval ImapDialogue::top(const QString& position, int lines)
{
    const Answer answer = command({"FETCH " + position.toLatin1() + " (BODY.PEEK[HEADER] BODY.PEEK[TEXT]<0." +
                                   QByteArray::number(textOctets) + ">)"});
    if (answer.kind == Answer::NotWritten)
        return {Retrieval::NotWritten, {}, {}};
    if (answer.kind != Answer::Ok)
        return {Retrieval::Failed, {}, failure(answer, QStringLiteral("FETCH ") + position)};
    for (const ImapResponse& data : answer.data) {
        if (data.kind != "FETCH" || data.number != position.toLongLong())
            continue;
        const QByteArray text = data.item("BODY[TEXT]");
        const QByteArray shown = firstLines(text, lines);
        Retrieval mail{Retrieval::Read, data.item("BODY[HEADER]") + shown, {}};
        mail.cutShort = text.size() >= textOctets && shown.count('\n') < lines;
        return mail;
    }
    // The folder no longer holds a mail at that number.
    return {Retrieval::Failed, {}, MailboxDecks::goneLine()};
}

void ImapDialogue::quit(bool waitForAnswer)
{
    // A server that ended the dialogue, or has closed the connection, is not written to again.
    if (!over() && m_connection.isConnected()) {
        if (waitForAnswer) {
            command({"LOGOUT"});
        } else if (m_connection.ClientWrite('A' + QByteArray::number(++m_tag) + " LOGOUT" + crlf)) {
            QCoreApplication::processEvents();
        }
    }
    m_over = true;
    m_connection.ReplyBuffer.clear();
}
